/*
 * Runs a private copy of the program as a child process and collects its exit code and output. The
 * constructor lays out the drive once; each Run starts the copy with its output sent to files in a
 * fresh temporary folder, waits for it to end, and only then reads those files. Runs on one object
 * share the drive, so a later run finds what an earlier one changed.
 */
#include "TolvaneRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

extern char** environ;

namespace tolvane::test {

TTolvaneDrive::TTolvaneDrive() {
  std::filesystem::create_directories(drive_.path() / "TOLVANE");
  program_ = (drive_.path() / "TOLVANE" / "tolvane").string();
  std::filesystem::copy_file(TOLVANE_CLI, program_);
  drive_.Write("CONFIG.SYS", "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\r\n");
}

TTolvaneRun TTolvaneDrive::Run(const std::vector<std::string>& args) const {
  TTempDir capture;
  const std::string outFile = capture.str() + "/out", errFile = capture.str() + "/err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // A new session has no controlling terminal: every question takes its closed-box answer.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::vector<char*> argv{const_cast<char*>(program_.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  TTolvaneRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, program_.c_str(), &actions, &attributes, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives 128 plus its number, as in a shell, so signal 9 gives 137.
    // If the start fails, code keeps its -1.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  run.out = ReadHostFile(outFile);
  run.err = ReadHostFile(errFile);
  return run;
}

}  // namespace tolvane::test
