#pragma once
// A drive of its own for the built tolvane program: a copy of it in C:\TOLVANE, so that its home,
// pattern files, fix log and C:\Config.sys all lie in a temporary folder. Runs without a terminal.
#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace tolvane::test {

class TProgramDrive {
 public:
  // Copies the program; with the driver line in C:\Config.sys unless told otherwise.
  explicit TProgramDrive(bool driverLine = true);
  ~TProgramDrive();
  TProgramDrive(const TProgramDrive&) = delete;
  TProgramDrive& operator=(const TProgramDrive&) = delete;

  const TTempDir& Drive() const { return drive_; }
  const std::string& Program() const { return program_; }

  TProgramRun Run(const std::vector<std::string>& args);

  // The same in two steps, to signal the program while it runs.
  void Start(const std::vector<std::string>& args);
  // The same with standard error on a terminal of its own, whose output is collected as it comes.
  void StartWithProgressLine(const std::vector<std::string>& args);
  // What the program has printed so far.
  std::string OutSoFar() const;
  // What it has drawn on that terminal so far.
  std::string TerminalSoFar() const;
  void Interrupt() const;
  // Standard error is what the terminal showed when the program ran on one.
  TProgramRun Wait();

 private:
  void StopReading();

  TTempDir drive_;
  TTempDir capture_;
  std::string program_;
  pid_t pid_ = -1;
  int terminal_ = -1;  // the pseudo-terminal's side that this process reads
  std::thread reader_;
  mutable std::mutex drawnLock_;
  std::string drawn_;
};

}  // namespace tolvane::test
