#include "support/ProgramDrive.h"

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

namespace tolvane::test {

TProgramDrive::TProgramDrive(bool driverLine) {
  std::filesystem::create_directories(drive_.path() / "TOLVANE");
  program_ = (drive_.path() / "TOLVANE" / "tolvane").string();
  std::filesystem::copy_file(TOLVANE_CLI, program_);
  if (driverLine) drive_.Write("CONFIG.SYS", "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\r\n");
}

TProgramDrive::~TProgramDrive() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

TProgramRun TProgramDrive::Run(const std::vector<std::string>& args) {
  Start(args);
  return Wait();
}

void TProgramDrive::Start(const std::vector<std::string>& args) {
  pid_ = StartProgram(program_, args, capture_.str() + "/out", capture_.str() + "/err");
}

std::string TProgramDrive::OutSoFar() const { return ReadHostFile(capture_.path() / "out"); }

void TProgramDrive::Interrupt() const {
  if (pid_ > 0) kill(pid_, SIGINT);
}

TProgramRun TProgramDrive::Wait() {
  TProgramRun result;
  result.code = WaitProgram(pid_);
  pid_ = -1;
  result.out = ReadHostFile(capture_.path() / "out");
  result.err = ReadHostFile(capture_.path() / "err");
  return result;
}

}  // namespace tolvane::test
