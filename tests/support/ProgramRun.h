#pragma once
// Runs a program without a terminal: standard input from /dev/null, its output into files, and a
// new session, so that /dev/tty cannot be opened either and every question takes its closed-box
// answer.
#include <sys/types.h>

#include <string>
#include <vector>

namespace tolvane::test {

struct TProgramRun {
  int code = -1;
  std::string out;
  std::string err;
};

// Starts the program with the arguments, standard output and error going to the files (created
// or emptied). -1 when it cannot be started.
// errFile may name a terminal (a pseudo-terminal's other end): it is opened without becoming the
// program's controlling terminal, so the program draws its progress line there and still has no
// terminal to answer questions on.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args, const std::string& outFile,
                   const std::string& errFile);

// Waits for the program's end: its exit code, 128 + the signal that ended it, or -1 for no program.
int WaitProgram(pid_t pid);

// Runs the program to its end and gives back its exit code and what it printed.
TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace tolvane::test
