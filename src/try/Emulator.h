#pragma once
// The programs a try needs from the host: DOSBox (found on PATH) and libfaketime (which sets the
// date DOSBox takes from the host clock at its start).
#include <string>

namespace tolvane::trial {

struct TEmulator {
  std::string DosBox;    // host path of the dosbox program
  std::string FakeTime;  // host path of libfaketime.so.1
};

// Finds both; raises a user error that says what is missing and how to install it.
TEmulator FindEmulator();

// The dosbox program on PATH, or empty.
std::string FindOnPath(const std::string& name);

}  // namespace tolvane::trial
