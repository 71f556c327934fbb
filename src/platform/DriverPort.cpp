#include "platform/DriverPort.h"

namespace tolvane::dos {

namespace {

class TLinuxMachine final : public IDriverPort {
 public:
  void Interrupt(std::uint8_t, TRegisters&) override {}
  bool ExitWindows(unsigned, unsigned) override { return false; }
};

TLinuxMachine linuxMachine;
// Not owned: a port must outlive its installation.
IDriverPort* installedPort = nullptr;

}  // namespace

IDriverPort& DriverPort() { return installedPort ? *installedPort : linuxMachine; }
void SetDriverPort(IDriverPort* port) { installedPort = port; }

TDriverPortGuard::TDriverPortGuard(IDriverPort& port) : previous_(installedPort) { installedPort = &port; }
// Nested guards must end in reverse order.
TDriverPortGuard::~TDriverPortGuard() { installedPort = previous_; }

bool ExitWindows(unsigned returnCode, unsigned reserved) { return DriverPort().ExitWindows(returnCode, reserved); }

}  // namespace tolvane::dos
