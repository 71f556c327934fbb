/*
 * Runs a copied program in a temporary drive and collects its exit code and output. Start or
 * StartWithProgressLine launches it, and Wait reaps it and gathers the results. With a terminal, a
 * reader thread fills drawn_ under drawnLock_ while the caller may look at it.
 */
#include "support/ProgramDrive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace tolvane::test {

TProgramDrive::TProgramDrive(bool driverLine) {
  std::filesystem::create_directories(drive_.path() / "TOLVANE");
  program_ = (drive_.path() / "TOLVANE" / "tolvane").string();
  std::filesystem::copy_file(TOLVANE_CLI, program_);
  if (driverLine) drive_.Write("CONFIG.SYS", "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\r\n");
}

TProgramDrive::~TProgramDrive() {
  // The kill comes before StopReading, whose join would otherwise wait for as long as the program
  // runs.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  StopReading();
}

void TProgramDrive::StopReading() {
  // The join comes before the close, so the thread never reads from a closed descriptor.
  if (reader_.joinable()) reader_.join();  // the read ends when the program's side is closed
  if (terminal_ >= 0) close(terminal_);
  terminal_ = -1;
}

void TProgramDrive::StartWithProgressLine(const std::vector<std::string>& args) {
  // O_NOCTTY keeps the terminal from becoming this process's controlling one.
  terminal_ = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal_, 0);
  ASSERT_EQ(grantpt(terminal_), 0);
  ASSERT_EQ(unlockpt(terminal_), 0);
  winsize size{};
  size.ws_col = 200;  // wide enough for a whole status line
  size.ws_row = 24;
  ioctl(terminal_, TIOCSWINSZ, &size);
  const std::string other = ptsname(terminal_);
  {
    std::lock_guard<std::mutex> guard(drawnLock_);
    drawn_.clear();
  }
  pid_ = StartProgram(program_, args, capture_.str() + "/out", other);
  // Read all along: a terminal whose output nobody reads would stop the program once it is full.
  reader_ = std::thread([this] {
    char buffer[4096];
    for (;;) {
      const ssize_t got = read(terminal_, buffer, sizeof buffer);
      if (got <= 0) return;  // EIO once the program has closed its side
      std::lock_guard<std::mutex> guard(drawnLock_);
      drawn_.append(buffer, static_cast<std::size_t>(got));
    }
  });
}

std::string TProgramDrive::TerminalSoFar() const {
  std::lock_guard<std::mutex> guard(drawnLock_);
  return drawn_;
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
  // Cleared so that the destructor and Interrupt cannot signal a process id that may have been
  // reused.
  pid_ = -1;
  // Noted first, since StopReading resets terminal_; it also joins the reader, so the text below
  // is complete.
  const bool onTerminal = terminal_ >= 0;
  StopReading();
  result.out = ReadHostFile(capture_.path() / "out");
  result.err = onTerminal ? TerminalSoFar() : ReadHostFile(capture_.path() / "err");
  return result;
}

}  // namespace tolvane::test
