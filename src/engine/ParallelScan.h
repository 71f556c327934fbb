#pragma once
// Scan and Deep Scan on several threads. Before the search walk the selected files are listed
// in the walk's order and handed to worker threads, which find each file's hits quietly (all
// reading the run's one pattern set). The walk itself runs as always; for each file it
// takes the worker's findings and treats them as the scan would have, one file after the other,
// so that the pane, the log and the counters come out byte for byte as on one thread. A file the
// walk offers that the list does not hold as it was listed is scanned in the walk, as is the
// fix log itself when it lies below the target.
#include <memory>
#include <string>
#include <vector>

#include "engine/Walk.h"

namespace tolvane {

class TListAhead;
struct TRun;

// The number of jobs a run takes when none is given, for a machine with this many cores.
int DefaultScanJobs(unsigned cores);
// The cores this process may run on (its affinity mask: taskset, a container's CPU set), at least 1.
unsigned UsableCores();

class TScanAhead {
 public:
  // Whether the run scans ahead: its ScanJobs is above 1, it scans regions and it fixes nothing.
  static bool Wanted(const TRun& run);
  // Starts the workers when Wanted, on the files of counted (the counting pass's, taken over)
  // or, without it, on the target listed afresh.
  TScanAhead(const std::string& target, TRun& run, TCountedList* counted = nullptr);
  // Stops the workers and waits for them.
  ~TScanAhead();
  TScanAhead(const TScanAhead&) = delete;
  TScanAhead& operator=(const TScanAhead&) = delete;

  // The search walk's action: ScanEntry, or the one that takes the workers' findings.
  TWalkCallback Action() const;

  // Threads that list the tree ahead of the counting pass of the run (none when it scans on one
  // thread), and ahead of the walk while the workers scan.
  static int CountListThreads(const TRun& run);
  static int WalkListThreads(const TRun& run);

 private:
  class TWork;
  TRun& run_;
  TWork* work_ = nullptr;
  std::unique_ptr<TListAhead> listing_;
};

}  // namespace tolvane
