#pragma once
// One emulator run as a child process: in a process group of its own (a terminal's Ctrl-C does
// not reach it, and the whole group can be ended), killed by the kernel when the thread that
// started it dies (a crash of the program leaves no emulator behind), with a hard time limit.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tolvane::trial {

struct TChildLaunch {
  std::string Program;                   // host path
  std::vector<std::string> Arguments;    // without the program itself
  std::vector<std::string> Environment;  // "NAME=VALUE", the whole environment
  std::string Folder;                    // its working folder
  std::string Output;                    // host file for its standard output and error
};

enum class TChildEnd {
  Exited,    // it ended by itself (or the finished check saw it done and it was ended)
  TimedOut,  // the time limit passed: it was ended
  Stopped,   // the stop request came: it was ended
  NotStarted,
};

struct TChildResult {
  TChildEnd End = TChildEnd::NotStarted;
  int Status = -1;  // the exit status when it exited
  std::chrono::milliseconds Took{0};
  std::string Error;  // why it did not start
};

struct TChildWatch {
  std::chrono::milliseconds Limit{20000};
  std::function<bool()> StopRequested;  // polled; may be empty
  std::function<bool()> Finished;       // polled; true ends a child that never ends by itself (a booted DOS)
};

// Starts the child, waits for it and ends its group when the limit passes, the stop request
// comes or Finished says it is done: SIGTERM first (DOSBox then closes its files), SIGKILL when
// it still runs two seconds later. Returns once the child is gone. Safe to call from several
// threads at once; the calling thread must live until it returns.
TChildResult RunChild(const TChildLaunch& launch, const TChildWatch& watch);

}  // namespace tolvane::trial
