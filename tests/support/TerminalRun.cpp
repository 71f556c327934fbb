#include "support/TerminalRun.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tolvane::test {
namespace {

// A limit for a program that never shows what a step waits for, so that a broken program fails
// its test instead of hanging the suite; it is no measure of speed.
constexpr int kGiveUpMs = 60000;

// Reads what the terminal shows; false at its end (the program closed it) or after the limit.
bool ReadSome(int master, std::string& shown) {
  pollfd wait{master, POLLIN, 0};
  if (poll(&wait, 1, kGiveUpMs) <= 0) return false;
  char buffer[4096];
  const ssize_t got = read(master, buffer, sizeof buffer);
  if (got <= 0) return false;
  shown.append(buffer, static_cast<std::size_t>(got));
  return true;
}

}  // namespace

TProgramRun RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<TTerminalStep>& steps) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 200;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return {};
  if (pid == 0) {
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  TProgramRun run;
  std::size_t seen = 0;
  for (const TTerminalStep& step : steps) {
    bool shown = true;
    while (run.out.find(step.waitFor, seen) == std::string::npos)
      if (!(shown = ReadSome(master, run.out))) break;
    if (!shown) {
      run.out += "\n[the terminal never showed: " + step.waitFor + "]";
      kill(pid, SIGKILL);
      break;
    }
    seen = run.out.find(step.waitFor, seen) + step.waitFor.size();
    if (write(master, step.type.data(), step.type.size()) < 0) break;
  }
  while (ReadSome(master, run.out)) {
  }
  close(master);
  run.code = WaitProgram(pid);
  return run;
}

}  // namespace tolvane::test
