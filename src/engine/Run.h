#pragma once
// One run of Fix, Scan or Deep Scan: the engine it works for, what the command asked of it, and
// the pace of its feedback. The run driver makes it, and the walk's actions carry it (a lambda
// that holds it), so no part of a run lives in a global.
#include <chrono>
#include <string>
#include <unordered_set>

namespace tolvane {

class TRVXSeek;

// How ScanFile reads a file: every window searched, read block by block (the reference), or only
// the windows the scheme index leaves, read ahead in large pieces (default).
enum class TScanMethod { Blocks, Regions };

// What the command line or the window asks of a run.
struct TRunOptions {
  // Every file is searched whatever its extension (set per run to the opposite of OnlyExecIf).
  bool AllFilesIf = false;
  // A Fix run that writes nothing (the command line's fix --dry-run): every question is asked as
  // in a Fix, but no file is changed, backed up or copied, and neither the log nor COPYFILE.BAT
  // is opened; each instance a fix would change shows its old and new bytes instead.
  bool DryRunIf = false;
  // The folder COPYFILE.BAT goes to (a DOS path); empty: OutputHome(). A Fix of a copy made for a
  // trial run keeps its batch with the copy, away from the user's.
  std::string BatchFolder = {};
  // Threads that scan files for Scan and Deep Scan (the command line's --jobs); 1 scans each file
  // in the walk itself. Fix runs always scan in the walk: they ask questions.
  int ScanJobs = 1;
  // A target that names one existing file (no wildcard) is that file alone, not that name in every
  // folder below as well (the command line's targets).
  bool FileTargetsAloneIf = false;
  // Scan and Deep Scan write no fix log (the command line's --no-log): instances are shown and
  // reported, nothing is logged, and the log question is not asked.
  bool NoLogIf = false;
  // Only tests and benchmarks ask for the reference.
  TScanMethod ScanMethod = TScanMethod::Regions;
};

// Status and events at most once per interval during a file's scan; the clock is read every few
// blocks only. The run's thread only.
class TFeedbackPace {
 public:
  bool Due() {
    if (--countdown_ > 0) return false;
    countdown_ = kBlocksPerClockRead;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return false;
    next_ = now + kInterval;
    return true;
  }

 private:
  static constexpr int kBlocksPerClockRead = 64;
  static constexpr std::chrono::milliseconds kInterval{10};
  int countdown_ = 0;
  std::chrono::steady_clock::time_point next_{};
};

struct TRun {
  explicit TRun(TRVXSeek& seek, const TRunOptions& options = {}) : CurrentSeek(seek), Options(options) {}
  TRun(const TRun&) = delete;
  TRun& operator=(const TRun&) = delete;

  TRVXSeek& CurrentSeek;  // the engine the walk's actions work for
  TRunOptions Options;
  TFeedbackPace Pace;
  // The files and directories of the run already told as unreadable (Unreadable.h).
  std::unordered_set<std::string> Unreadable;
};

}  // namespace tolvane
