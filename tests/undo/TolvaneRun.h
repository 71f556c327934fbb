#pragma once
// A drive of its own for the tolvane program: a copy of the built program in C:\TOLVANE (so its
// home, its fix log and C:\Config.sys all lie in a temporary folder), run without a terminal.
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace tolvane::test {

struct TTolvaneRun {
  int code = -1;
  std::string out;
  std::string err;
};

class TTolvaneDrive {
 public:
  // Copies the program and writes C:\Config.sys with the clock driver's line.
  TTolvaneDrive();

  const TTempDir& Drive() const { return drive_; }
  // Runs the copy with the arguments: standard input from /dev/null, no controlling terminal.
  TTolvaneRun Run(const std::vector<std::string>& args) const;

 private:
  TTempDir drive_;
  std::string program_;
};

}  // namespace tolvane::test
