/*
 * Plays the driver's side of a two-step exchange: a presence check sets answered_, and the
 * set-year call that follows uses it up. Breaches are collected as text, not raised, so a test can
 * check them at the end.
 */
#include "support/FakeDriverPort.h"

namespace tolvane::test {

void TFakeDriverPort::Interrupt(std::uint8_t number, dos::TRegisters& registers) {
  if (number == dos::kPresenceInterrupt) {
    ++presenceChecks;
    answered_ = resident && registers.AX == dos::kDriverQueryAX && registers.BX == dos::kDriverQueryBX &&
                registers.CX == dos::kDriverQueryCX;
    if (answered_)
      registers.AX = dos::kDriverReplyAX;
    else if (resident)
      violations.push_back("presence check with other query words");
    return;
  }
  if (number == dos::kSetYearInterrupt) {
    if (!resident) return;
    if (!answered_)
      violations.push_back("set-year call without a positive presence check");
    else if ((registers.AX & 0xFF) != dos::kSetYearFunction)
      violations.push_back("set-year call with AL other than A0h");
    else if ((registers.AX >> 8) != (dos::kDriverReplyAX >> 8))
      violations.push_back("set-year call with AH changed");
    else
      years.push_back(registers.BX);
    // Each year needs a presence check of its own.
    answered_ = false;
    return;
  }
  violations.push_back("interrupt " + std::to_string(number));
}

bool TFakeDriverPort::ExitWindows(unsigned returnCode, unsigned reserved) {
  ++exitWindowsCalls;
  if (returnCode != 0 || reserved != 0) violations.push_back("ExitWindows other than the plain end of Windows");
  return agreeToExitWindows;
}

}  // namespace tolvane::test
