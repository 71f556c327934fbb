#pragma once
// Runs the built tolvane program with arguments, without a terminal (standard input from
// /dev/null, output to files), and gives back its exit code and what it printed.
#include <string>
#include <vector>

namespace tolvane::test {

struct TProgramRun {
  int code = -1;
  std::string out;
  std::string err;
};

TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace tolvane::test
