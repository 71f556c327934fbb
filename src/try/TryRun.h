#pragma once
// The runs of a plan: one DOSBox per date (and state), several at once, each on its own copies
// of the drives in a scratch folder, each with its own configuration file and a hard time limit.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "try/TryDates.h"
#include "try/TryPlan.h"

namespace tolvane::trial {

// The program as it is (a plain try), or before and after the Fix of a copy (--compare).
enum class TTryState { AsIs, Before, After };
std::string_view StateName(TTryState state);  // "as is", "before", "after"

enum class TRunEnd {
  Ended,     // the program ended and DOSBox with it
  TimedOut,  // the program did not end within the limit: DOSBox was ended
  Stopped,   // the try was stopped (Ctrl-C, Stop): DOSBox was ended
  Failed,    // DOSBox did not start, or ended before the program did
};

struct TCaptured {
  std::string DosPath;
  bool Found = false;
  std::vector<std::string> Lines;  // UTF-8
};

struct TRunOutcome {
  TTryState State = TTryState::AsIs;
  TTryDate Date;
  TRunEnd End = TRunEnd::Failed;
  std::chrono::milliseconds Took{0};
  std::vector<std::string> Screen;  // what the program wrote to the screen, UTF-8 lines
  std::vector<TCaptured> Captures;
  std::string Driver;  // what LOADSYS.COM printed; empty without the driver
  bool DriverLoaded = false;
  std::string Problem;  // why the run failed (DOSBox's last words)
};

struct TTryRunOptions {
  std::string Scratch;      // a folder of the try's own: the runs' copies and files go below it
  std::string AfterDrives;  // the fixed copies' folder (one drive_X folder per drive), for After runs
  std::vector<TTryState> States{TTryState::AsIs};
  std::function<bool()> StopRequested;                                 // polled by every run
  std::function<void(const TRunOutcome&, int done, int all)> RunDone;  // called one at a time, from any thread
};

// The DOSBox configuration of one run: no sound, no window (the SDL dummy drivers do that), the
// drives mounted from the run's folder, then the driver, the program and the end marker.
std::string DosBoxConfiguration(const TTryPlan& plan, const std::string& runFolder);

// Every date in every state, at most plan.Jobs at once. The outcomes come back in the order of
// the states, then the dates.
std::vector<TRunOutcome> RunTry(const TTryPlan& plan, const TTryRunOptions& options);

}  // namespace tolvane::trial
