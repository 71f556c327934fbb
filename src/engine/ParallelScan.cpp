#include "engine/ParallelScan.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/FastScan.h"
#include "engine/ListAhead.h"
#include "engine/RVXSeek.h"
#include "engine/Run.h"
#include "engine/ScanFile.h"
#include "engine/ScanSteps.h"
#include "engine/SchemeIndex.h"
#include "fixlog/OutputSlot.h"
#include "host/Feedback.h"
#include "patterns/TMMatch.h"
#include "platform/ListedFileOpener.h"
#include "platform/ThreadHandles.h"
#include "text/Text.h"

namespace tolvane {

unsigned UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

int DefaultScanJobs(unsigned cores) {
  // The walk itself is a thread of its own: on two cores a worker and the walk already share
  // them, and more workers than cores only take turns.
  if (cores <= 2) return 1;
  return static_cast<int>(std::min(cores, 16u));
}

namespace {
// How long the walk waits for a worker before it lets events through and shows the worker's place.
constexpr std::chrono::milliseconds kWaitTurn{10};

// Who scans a listed file: the first to take it, a worker or the walk that has come to it.
enum class TScanner : std::uint8_t { Nobody, Worker, Walk };

// What the workers and the walk share of one listed file (its path and entry stay in the list).
struct TFileState {
  TFileFindings Findings;  // the worker's, read by the walk once Done is set
  std::atomic<TScanner> TakenBy{TScanner::Nobody};
  std::atomic<bool> Done{false};          // set by the worker that took it
  std::atomic<std::int64_t> Position{0};  // how far the worker has read the file
  bool InWalk = false;                    // the run's log: the walk scans it itself
};

// The selected files below directory in the order of WalkDir (the files, then the
// subdirectories), from the walk's own listings.
void ListDir(const std::string& directory, const std::string& mask, bool allFilesIf, TCountedList& out) {
  for (const dos::TFileEntry& entry : ListFiles(directory, mask)) {
    const std::string path = directory + entry.Name;
    if (SelectExecutable(path, entry, allFilesIf) > 0) out.push_back(path, entry);
  }
  for (const dos::TFileEntry& entry : ListSubdirectories(directory))
    ListDir(directory + entry.Name + "\\", mask, allFilesIf, out);
}

// The target as WalkFiles takes it apart.
TCountedList ListTarget(const std::string& target, bool allFilesIf) {
  const TWalkTarget walk = SplitTarget(target);
  TCountedList files;
  ListDir(walk.Directory, walk.Mask, allFilesIf, files);
  return files;
}

}  // namespace

// The workers take the listed files in order, a few at a time (about a megabyte of them, at
// most kChunkFiles), and stay at most lookAhead_ files ahead of the walk. A worker that finds no
// room sleeps until the walk has made room for half the look-ahead, so that on trees of small
// files the walk wakes a worker only now and then, not for every file; the walk wakes one, and
// each woken worker the next while work is left for it. The walk waits for the
// file at hand in short turns: between them it lets events through (Stop takes effect within
// one turn) and shows how far the worker has read the file.
class TScanAhead::TWork {
 public:
  // log (upper case; empty for none) is the run's log: the walk scans it itself.
  TWork(TCountedList files, const std::string& log, TRun& run, int jobs)
      : files_(std::move(files)),
        state_(std::make_unique<TFileState[]>(files_.size())),
        run_(run),
        seek_(run.CurrentSeek),
        lookAhead_(static_cast<std::size_t>(jobs) * 256 + 32) {
    if (!log.empty())
      for (std::size_t k = 0; k < files_.size(); ++k) state_[k].InWalk = SameText(files_[k].Path, log);
    // Every worker reads the run's one pattern set; each search keeps its bindings to itself.
    for (int j = 0; j < jobs; ++j) workers_.emplace_back([this] { Work(); });
  }

  ~TWork() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      cancel_.store(true);
    }
    room_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  std::int64_t Take(const std::string& path, const dos::TFileEntry& entry) {
    const std::size_t k = Find(path);
    if (k == kNone || state_[k].InWalk || !files_[k].Same(entry)) {
      if (k != kNone) PassTo(k + 1);
      return ScanFile(path, entry, run_);  // not a file of the list as listed: by its path
    }
    PassTo(k);  // files the walk did not offer make room too: the workers can reach k
    TFileState& file = state_[k];
    if (TakeFile(file, TScanner::Walk)) {
      // No worker has started it (they are busy with the files before it, or still waking):
      // the walk scans it itself instead of waiting.
      PassTo(k + 1);
      return ScanListed(path, entry);
    }
    if (!file.Done.load(std::memory_order_acquire) && files_[k].Size <= kScanAgainBytes) {
      // A worker is at it, but a small file takes the walk less time to scan itself than to
      // sleep until the worker is done (or until a worker that lost its core gets one again).
      PassTo(k + 1);
      return ScanListed(path, entry);
    }
    if (!WaitFor(k)) {
      PassTo(k + 1);
      // Stop: the file counts as searched, as on one thread, and nothing more of it is treated.
      return Replay(path, entry, TFileFindings{});
    }
    TFileFindings findings = std::move(file.Findings);
    PassTo(k + 1);
    if (!findings.Complete) return ScanListed(path, entry);  // the worker could not finish it
    return Replay(path, entry, findings);
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::size_t kChunkFiles = 32;
  static constexpr std::int64_t kChunkBytes = 1 << 20;
  // A file at most this long that a worker is still at is scanned by the walk itself: one read.
  static constexpr std::int64_t kScanAgainBytes = 64 * 1024;

  // A listed file the walk scans itself, opened beneath its folder as the workers open theirs.
  int ScanListed(const std::string& path, const dos::TFileEntry& entry) {
    std::int64_t sizeAtOpen = -1;
    const dos::THandle handle = walkOpener_.OpenRead(path, sizeAtOpen);
    return ScanFile(path, entry, run_, handle, sizeAtOpen);
  }

  // Whether scanner takes the file: nobody has taken it before.
  static bool TakeFile(TFileState& file, TScanner scanner) {
    if (file.TakenBy.load(std::memory_order_relaxed) != TScanner::Nobody) return false;
    TScanner nobody = TScanner::Nobody;
    return file.TakenBy.compare_exchange_strong(nobody, scanner);
  }

  // The listed file at path: the walk offers them in list order, so the next one almost always.
  std::size_t Find(const std::string& path) {
    const std::size_t passed = passed_.load(std::memory_order_relaxed);
    if (passed < files_.size() && files_[passed].Path == path) return passed;
    if (where_.empty())
      for (std::size_t k = 0; k < files_.size(); ++k) where_.emplace(files_[k].Path, k);
    const auto found = where_.find(path);
    return found == where_.end() || found->second < passed ? kNone : found->second;
  }

  // The walk is done with every file before end: their findings go, their room is given back.
  void PassTo(std::size_t end) {
    const std::size_t passed = passed_.load(std::memory_order_relaxed);
    if (end <= passed) return;
    for (std::size_t k = passed; k < end; ++k)
      if (state_[k].Done.load(std::memory_order_acquire)) state_[k].Findings = {};
    passed_.store(end);
    if (end >= wakeAt_.load()) {
      {
        std::lock_guard<std::mutex> guard(lock_);
        wakeAt_.store(kNone);
      }
      room_.notify_one();  // that worker wakes the next while room is left (Claim)
    }
  }

  // The next files for a worker, [first, last); empty when the list is done or the run cancelled.
  std::pair<std::size_t, std::size_t> Claim() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
      if (cancel_.load() || next_ >= files_.size()) return {0, 0};
      const std::size_t limit = std::min(files_.size(), passed_.load() + lookAhead_);
      if (next_ < limit) break;
      // Asleep until half the look-ahead is free again (the walk checks wakeAt_ as it passes).
      const std::size_t target = next_ + lookAhead_ / 2 - lookAhead_;
      wakeAt_.store(std::min(wakeAt_.load(), target));
      if (passed_.load() >= target) continue;  // the walk got there meanwhile
      ++sleeping_;
      room_.wait(guard);
      --sleeping_;
    }
    const std::size_t first = next_;
    const std::size_t limit = std::min(files_.size(), passed_.load() + lookAhead_);
    std::int64_t bytes = 0;
    while (next_ < limit && next_ - first < kChunkFiles && bytes < kChunkBytes) bytes += files_[next_++].Size;
    // Sleepers are woken one by one, each by the one before, only as long as there is work for them.
    if (next_ < limit && sleeping_ > 0) room_.notify_one();
    return {first, next_};
  }

  // Waits until the worker has finished file k; false when Stop was chosen meanwhile.
  bool WaitFor(std::size_t k) {
    TFileState& file = state_[k];
    while (!file.Done.load(std::memory_order_acquire)) {
      {
        std::unique_lock<std::mutex> guard(lock_);
        waiting_.store(&file);
        // Both sides store, then load, in one total order: the walk sees Done, or the worker sees
        // waiting_ and wakes it.
        finished_.wait_for(guard, kWaitTurn, [&] { return file.Done.load(); });
        waiting_.store(nullptr);
      }
      ProcessMessages();
      if (StopFlag.load()) {
        cancel_.store(true);
        return false;
      }
      if (file.Done.load(std::memory_order_acquire)) break;
      ShowProgress(k);
    }
    return true;
  }

  // File k's status line and the bar, both from the worker's place in it at this moment.
  void ShowProgress(std::size_t k) const {
    const std::int64_t base = state_[k].Position.load(std::memory_order_relaxed);
    GaugeShow(base / 1024);
    ShowFileStatus(files_[k].Path, base, files_[k].Size);
  }

  void Work() {
    // A worker opens, reads and closes only files of its own: with a handle table of its own it
    // does not queue on the process's table for every open and close.
    dos::UseOwnHandleTable();
    const TPatternSet& patterns = seek_;
    // The walk's scheme index, built once for the run, is only read: the workers share it
    // rather than each building one before its first file.
    std::optional<TSchemeIndex> own;
    if (seek_.RunIndex == nullptr) own.emplace(patterns);
    const TSchemeIndex& index = seek_.RunIndex != nullptr ? *seek_.RunIndex : *own;
    // The files of a claim mostly share their folder: it is opened once for them.
    dos::TListedFileOpener opener;
    for (;;) {
      const auto [first, last] = Claim();
      if (first == last) return;
      for (std::size_t k = first; k < last; ++k) {
        TFileState& file = state_[k];
        if (!TakeFile(file, TScanner::Worker)) continue;  // the walk got there first
        // The log is left to the walk (its findings stay incomplete).
        if (!file.InWalk) file.Findings = FindInFile(files_[k].Path, patterns, index, cancel_, &file.Position, &opener);
        file.Done.store(true);
        // Only a walk that sleeps on this very file needs waking.
        if (waiting_.load() == &file) {
          std::lock_guard<std::mutex> guard(lock_);
          finished_.notify_one();
        }
      }
    }
  }

  // The file's scan as the walk would have made it: its count, events before it, each hit
  // treated in order, and its last status line.
  int Replay(const std::string& path, const dos::TFileEntry& entry, const TFileFindings& findings) {
    ++seek_.SearchedFiles;
    ProcessMessages();
    if (StopFlag.load()) return 0;
    if (findings.Hits.empty()) {  // most files: no scan state to build, only the bar and the status line
      GaugeShow(findings.EndBase / 1024);
      ShowFileStatus(path, findings.EndBase, entry.Size);
      return 0;
    }
    TFileScan scan;
    scan.FileName = path;
    scan.Entry = entry;
    scan.Seek = &seek_;
    scan.Run = &run_;
    for (const TFoundHit& hit : findings.Hits) {
      if (StopFlag.load()) return scan.Hits;
      scan.Base = hit.WindowBase;
      scan.Filled = static_cast<int>(hit.Bytes.size());
      std::memcpy(scan.Buffer, hit.Bytes.data(), hit.Bytes.size());
      scan.Record = hit.Record;
      scan.Bindings = hit.Bindings;
      TreatHit(scan, hit.Hit);
    }
    scan.Base = findings.EndBase;
    GaugeShow(scan.Base / 1024);
    ShowFileStatus(scan);
    return scan.Hits;
  }

  TCountedList files_;
  std::unique_ptr<TFileState[]> state_;                      // one for each of files_
  std::unordered_map<std::string_view, std::size_t> where_;  // built when the walk leaves list order
  TRun& run_;
  TRVXSeek& seek_;
  const std::size_t lookAhead_;
  std::atomic<bool> cancel_{false};
  std::mutex lock_;
  std::condition_variable room_;                     // workers sleep on it for room ahead of the walk
  std::condition_variable finished_;                 // the walk sleeps on it for the file at hand
  std::size_t next_ = 0;                             // the next file a worker takes (under lock_)
  int sleeping_ = 0;                                 // workers asleep on room_ (under lock_)
  std::atomic<std::size_t> passed_{0};               // files before this one the walk is done with
  std::atomic<std::size_t> wakeAt_{kNone};           // a sleeping worker wants waking when passed_ gets here
  std::atomic<const TFileState*> waiting_{nullptr};  // the file the walk sleeps on
  std::vector<std::thread> workers_;
  dos::TListedFileOpener walkOpener_;  // the walk's own, for the files it scans itself
};

bool TScanAhead::Wanted(const TRun& run) {
  return run.Options.ScanJobs > 1 && !run.CurrentSeek.FixIf && run.Options.ScanMethod == TScanMethod::Regions;
}

TScanAhead::TScanAhead(const std::string& target, TRun& run, TCountedList* counted) : run_(run) {
  if (!Wanted(run)) return;
  // The log grows during the run: it is scanned in the walk, as it is when the walk reaches it.
  const std::string log = LogSlot.Path.empty() ? std::string() : UpperCase(dos::ExpandPath(LogSlot.Path));
  TCountedList files = counted != nullptr ? std::move(*counted) : ListTarget(target, run.Options.AllFilesIf);
  if (counted != nullptr) counted->clear();
  // One file or none: a worker would only scan it while the walk waits. No more workers than files.
  if (files.size() < 2) return;
  const int jobs = static_cast<int>(std::min(static_cast<std::size_t>(run.Options.ScanJobs), files.size()));
  work_ = new TWork(std::move(files), log, run, jobs);
  // A walk that lists through the shared listings of its group of file targets keeps them.
  if (WalkLister != nullptr) return;
  const std::size_t cut = log.find_last_of("\\:");
  listing_ =
      std::make_unique<TListAhead>(target, WalkListThreads(run), log.substr(cut == std::string::npos ? 0 : cut + 1));
}

int TScanAhead::CountListThreads(const TRun& run) {
  // The counting pass does little with a file but count it: the listing is all its time.
  return Wanted(run) ? std::min(run.Options.ScanJobs, 8) : 0;
}

int TScanAhead::WalkListThreads(const TRun& run) {
  // The walk waits for the workers as well: a few threads keep its listings ahead of it.
  return std::max(1, run.Options.ScanJobs / 4);
}

TScanAhead::~TScanAhead() {
  listing_.reset();
  delete work_;
}

TWalkCallback TScanAhead::Action() const {
  if (work_ == nullptr) return ScanEntry(run_);
  return [work = work_](const std::string& path, const dos::TFileEntry& entry) { return work->Take(path, entry); };
}

}  // namespace tolvane
