#pragma once
// The machine services the program reaches beyond files: the clock driver's two software
// interrupts and the end of Windows. On Linux no driver is resident (the presence check finds
// nothing) and ending Windows is refused; tests install a fake driver.
//
// The driver's protocol, the same on both sides:
//   presence check: interrupt 14h with AX, BX, CX = the three query words; the driver is
//                   resident when AX comes back holding the reply word;
//   set the year:   interrupt 81h with AL = A0h (AH keeps the reply's high byte), BX = the year.
#include <cstdint>

#include "platform/DriverProtocol.h"

namespace tolvane::dos {

struct TRegisters {
  std::uint16_t AX = 0;
  std::uint16_t BX = 0;
  std::uint16_t CX = 0;
};

class IDriverPort {
 public:
  virtual ~IDriverPort() = default;
  // A software interrupt; the registers come back as the handler left them.
  virtual void Interrupt(std::uint8_t number, TRegisters& registers) = 0;
  // Asks Windows to close down; true when it agreed (it then ends).
  virtual bool ExitWindows(unsigned returnCode, unsigned reserved) = 0;
};

// The installed port; without one, the machine of a Linux desktop: no handler answers an
// interrupt (the registers come back unchanged) and ExitWindows is refused.
IDriverPort& DriverPort();
void SetDriverPort(IDriverPort* port);

// Installs a port for the lifetime of the guard, then puts the previous one back.
class TDriverPortGuard {
 public:
  explicit TDriverPortGuard(IDriverPort& port);
  ~TDriverPortGuard();
  TDriverPortGuard(const TDriverPortGuard&) = delete;
  TDriverPortGuard& operator=(const TDriverPortGuard&) = delete;

 private:
  IDriverPort* previous_;
};

// ExitWindows through the installed port; the result is the port's answer.
bool ExitWindows(unsigned returnCode, unsigned reserved);

}  // namespace tolvane::dos
