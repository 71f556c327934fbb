#pragma once
// A resident clock driver for tests: answers the presence check only for the exact query words,
// takes a year only through a set-year call that follows a positive check with AL = A0h and AH
// kept, and records every call and every breach of the protocol. Also records ExitWindows.
#include <string>
#include <vector>

#include "platform/DriverPort.h"

namespace tolvane::test {

class TFakeDriverPort : public dos::IDriverPort {
 public:
  bool resident = true;  // false: no handler answers, as on a machine without the driver
  bool agreeToExitWindows = false;

  std::vector<int> years;               // the years the driver received
  std::vector<std::string> violations;  // calls that break the protocol
  int presenceChecks = 0;
  int exitWindowsCalls = 0;

  void Interrupt(std::uint8_t number, dos::TRegisters& registers) override;
  bool ExitWindows(unsigned returnCode, unsigned reserved) override;

 private:
  bool answered_ = false;  // the last presence check found the driver
};

}  // namespace tolvane::test
