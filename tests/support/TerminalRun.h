#pragma once
// Runs a program on a terminal of its own (a pseudo-terminal), for what a person at a terminal
// sees: questions asked, answers typed, Ctrl-C. Standard output and error both go to the terminal.
#include <string>
#include <vector>

#include "support/ProgramRun.h"

namespace tolvane::test {

// Waits until the terminal has shown `waitFor`, then types `type` ("\x03" is Ctrl-C).
struct TTerminalStep {
  std::string waitFor;
  std::string type;
};

// Runs the program to its end: its exit code and everything the terminal showed (in `out`).
// A step whose text never comes ends the run (the program is killed; `out` says so).
TProgramRun RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<TTerminalStep>& steps);

}  // namespace tolvane::test
