/*
 * Spawns a program with its three standard streams redirected, waits for it and turns its end into
 * one number. RunProgram chains these steps and reads the two output files back.
 */
#include "support/ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "support/TempDir.h"

extern char** environ;

namespace tolvane::test {

pid_t StartProgram(const std::string& program, const std::vector<std::string>& args, const std::string& outFile,
                   const std::string& errFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0600);
  // A new session has no controlling terminal.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  // argv must end with a null pointer. The pointers refer to the caller's strings, which outlive
  // the spawn call.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, so anything but 0 means there is no child.
  if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

int WaitProgram(pid_t pid) {
  if (pid <= 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // An exit code of 3 gives 3; an end by SIGINT, signal 2, gives 130.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
  // The folder must live until both files have been read.
  TTempDir capture;
  const std::string outFile = capture.str() + "/out", errFile = capture.str() + "/err";
  TProgramRun run;
  run.code = WaitProgram(StartProgram(program, args, outFile, errFile));
  run.out = ReadHostFile(outFile);
  run.err = ReadHostFile(errFile);
  return run;
}

}  // namespace tolvane::test
