/*
 * Runs the built program as a child process on a temporary drive and captures what it prints.
 * Start sends standard output and standard error to two files, which OutSoFar can read during the
 * run and Wait reads after the child has ended. pid_ is above zero only while a child is still to
 * be waited for, so each Start needs its Wait before the next one.
 */
#include "engine/ProgramDrive.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

extern char** environ;

namespace tolvane::test {

TProgramDrive::TProgramDrive(bool driverLine) {
  std::filesystem::create_directories(drive_.path() / "TOLVANE");
  program_ = (drive_.path() / "TOLVANE" / "tolvane").string();
  std::filesystem::copy_file(TOLVANE_CLI, program_);
  if (driverLine) drive_.Write("CONFIG.SYS", "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\r\n");
}

// Ends a child that no Wait has collected, before the members, the drive among them, are
// destroyed.
TProgramDrive::~TProgramDrive() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

TProgramResult TProgramDrive::Run(const std::vector<std::string>& args) {
  Start(args);
  return Wait();
}

void TProgramDrive::Start(const std::vector<std::string>& args) {
  const std::string out = capture_.str() + "/out", err = capture_.str() + "/err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // A new session has no controlling terminal: a question takes its closed-box answer.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::vector<char*> argv{program_.data()};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // After a failed spawn pid_ must not be used: kill with -1 would signal every process it may
  // reach.
  if (posix_spawn(&pid_, program_.c_str(), &actions, &attributes, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
}

std::string TProgramDrive::OutSoFar() const { return ReadHostFile(capture_.path() / "out"); }

void TProgramDrive::Interrupt() const {
  if (pid_ > 0) kill(pid_, SIGINT);
}

TProgramResult TProgramDrive::Wait() {
  TProgramResult result;
  if (pid_ > 0) {
    int status = 0;
    waitpid(pid_, &status, 0);
    // Death by a signal is told as a shell does: SIGKILL, 9, gives 137.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = -1;
  }
  result.out = ReadHostFile(capture_.path() / "out");
  result.err = ReadHostFile(capture_.path() / "err");
  return result;
}

}  // namespace tolvane::test
