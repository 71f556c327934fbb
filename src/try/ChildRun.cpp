#include "try/ChildRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace tolvane::trial {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPoll{20};
constexpr std::chrono::milliseconds kTermGrace{2000};

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Waits up to the time for the child; true when it is gone (status filled in).
bool WaitFor(pid_t pid, std::chrono::milliseconds time, int& status) {
  const auto until = Clock::now() + time;
  while (true) {
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid || (got < 0 && errno != EINTR)) return true;
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

void EndGroup(pid_t pid, int& status) {
  kill(-pid, SIGTERM);
  if (WaitFor(pid, kTermGrace, status)) {
    kill(-pid, SIGKILL);  // whatever else of the group is left
    return;
  }
  kill(-pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

TChildResult RunChild(const TChildLaunch& launch, const TChildWatch& watch) {
  TChildResult result;
  // Everything the child needs is made before the fork: after it, in a program with threads,
  // only async-signal-safe calls are allowed.
  std::vector<std::string> argv{launch.Program};
  argv.insert(argv.end(), launch.Arguments.begin(), launch.Arguments.end());
  std::vector<std::string> envp = launch.Environment;
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envpPointers = Pointers(envp);
  const int output = open(launch.Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (output < 0) {
    result.Error = "cannot create " + launch.Output + ": " + std::strerror(errno);
    return result;
  }
  const pid_t parent = getpid();
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    result.Error = std::string("cannot start a process: ") + std::strerror(errno);
    close(output);
    return result;
  }
  if (pid == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);  // the parent died before the line above
    const int input = open("/dev/null", O_RDONLY);
    if (input >= 0) dup2(input, 0);
    dup2(output, 1);
    dup2(output, 2);
    if (chdir(launch.Folder.c_str()) != 0) _exit(127);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(argvPointers[0], argvPointers.data(), envpPointers.data());
    _exit(127);
  }
  setpgid(pid, pid);  // also from this side: no signal to the group can come before it exists
  close(output);
  int status = 0;
  result.End = TChildEnd::Exited;
  while (true) {
    if (WaitFor(pid, kPoll, status)) break;
    const bool stop = watch.StopRequested && watch.StopRequested();
    const bool late = Clock::now() - start >= watch.Limit;
    const bool finished = watch.Finished && watch.Finished();
    if (stop || late || finished) {
      result.End = stop ? TChildEnd::Stopped : late && !finished ? TChildEnd::TimedOut : TChildEnd::Exited;
      EndGroup(pid, status);
      break;
    }
  }
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.Took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  return result;
}

}  // namespace tolvane::trial
