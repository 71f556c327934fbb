#include "engine/ParallelScan.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/FastScan.h"
#include "engine/RVXSeek.h"
#include "engine/ScanFile.h"
#include "engine/ScanSteps.h"
#include "engine/SchemeIndex.h"
#include "fixlog/OutputSlot.h"
#include "host/Feedback.h"
#include "patterns/TMMatch.h"
#include "text/Text.h"

namespace tolvane {

int ScanJobs = 1;

namespace {

constexpr std::uint8_t kListedFiles = dos::faReadOnly | dos::faHidden | dos::faSysFile | dos::faArchive;

struct TListedFile {
  std::string Path;
  dos::TFileEntry Entry;
  bool Done = false;
  TFileFindings Findings;
};

bool SameEntry(const dos::TFileEntry& a, const dos::TFileEntry& b) {
  return a.Size == b.Size && a.Time == b.Time && a.Attr == b.Attr && a.HostTime.tv_sec == b.HostTime.tv_sec &&
         a.HostTime.tv_nsec == b.HostTime.tv_nsec;
}

// The selected files below directory in the order of WalkDir: the files, then the subdirectories.
void ListDir(const std::string& directory, const std::string& mask, const std::string& skip,
             std::vector<TListedFile>& out) {
  for (const dos::TFileEntry& entry : dos::FindFiles(directory + mask, kListedFiles)) {
    std::string path = directory + entry.Name;
    if (UpperCase(path) == skip || SelectExecutable(path, entry) <= 0) continue;
    TListedFile& file = out.emplace_back();
    file.Path = std::move(path);
    file.Entry = entry;
  }
  for (const dos::TFileEntry& entry : dos::FindDirectories(directory))
    if (!entry.Name.starts_with('.'))
      ListDir(directory + entry.Name + "\\", mask, skip, out);
}

// The target as WalkFiles takes it apart.
std::vector<TListedFile> ListTarget(const std::string& target, const std::string& skip) {
  const TWalkTarget walk = SplitTarget(target);
  std::vector<TListedFile> files;
  ListDir(walk.Directory, walk.Mask, skip, files);
  return files;
}

void CopyList(const TMatchList& from, TMatchList& to) {
  for (const auto& record : from) to.push_back(std::make_unique<TMMatch>(*record));
}

// A worker's own pattern set: the records keep their variables while they search.
std::unique_ptr<TRVXSeek> CopyPatterns(const TRVXSeek& seek) {
  auto copy = std::make_unique<TRVXSeek>();
  copy->MaxMatchLen = seek.MaxMatchLen;
  CopyList(seek.SchemeList, copy->SchemeList);
  CopyList(seek.ExcludeList, copy->ExcludeList);
  CopyList(seek.MatchList, copy->MatchList);
  return copy;
}

}  // namespace

class TScanAhead::TWork {
 public:
  TWork(std::vector<TListedFile> files, TRVXSeek& seek, int jobs) : files_(std::move(files)), seek_(seek) {
    for (std::size_t k = 0; k < files_.size(); ++k) where_.emplace(files_[k].Path, k);
    lookAhead_ = static_cast<std::size_t>(jobs) * 4 + 16;
    for (int j = 0; j < jobs; ++j) workers_.emplace_back([this, copy = std::shared_ptr<TRVXSeek>(CopyPatterns(seek))] {
      Work(*copy);
    });
  }

  ~TWork() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      cancel_.store(true);
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  std::int64_t Take(const std::string& path, const dos::TFileEntry& entry) {
    const auto found = where_.find(path);
    if (found == where_.end() || !SameEntry(files_[found->second].Entry, entry)) return ScanEntry(path, entry);
    const std::size_t k = found->second;
    TFileFindings findings;
    {
      std::unique_lock<std::mutex> guard(lock_);
      wanted_ = std::max(wanted_, k);
      changed_.notify_all();
      changed_.wait(guard, [&] { return files_[k].Done; });
      findings = std::move(files_[k].Findings);
      wanted_ = std::max(wanted_, k + 1);
    }
    changed_.notify_all();
    if (!findings.Complete) return ScanEntry(path, entry);  // the worker could not finish it
    return Replay(path, entry, findings);
  }

 private:
  void Work(TRVXSeek& patterns) {
    const TSchemeIndex index(patterns);
    for (;;) {
      std::size_t k = 0;
      {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait(guard, [&] { return cancel_.load() || next_ >= files_.size() || next_ < wanted_ + lookAhead_; });
        if (cancel_.load() || next_ >= files_.size()) return;
        k = next_++;
      }
      TFileFindings findings = FindInFile(files_[k].Path, patterns, index, cancel_);
      {
        std::lock_guard<std::mutex> guard(lock_);
        files_[k].Findings = std::move(findings);
        files_[k].Done = true;
      }
      changed_.notify_all();
    }
  }

  // The file's scan as the walk would have made it: its count, events before it, each hit
  // treated in order, and its last status line.
  int Replay(const std::string& path, const dos::TFileEntry& entry, const TFileFindings& findings) {
    TFileScan scan;
    scan.FileName = path;
    scan.Entry = entry;
    scan.Seek = &seek_;
    ++seek_.SearchedFiles;
    ProcessMessages();
    if (StopFlag.load()) return 0;
    for (const TFoundHit& hit : findings.Hits) {
      if (StopFlag.load()) return scan.Hits;
      scan.Base = hit.WindowBase;
      scan.Filled = static_cast<int>(hit.Bytes.size());
      std::memcpy(scan.Buffer, hit.Bytes.data(), hit.Bytes.size());
      scan.Record = seek_.MatchList[static_cast<std::size_t>(hit.MatchIndex)].get();
      TreatHit(scan, hit.Hit);
    }
    scan.Base = findings.EndBase;
    ShowFileStatus(scan);
    GaugeShow(scan.Base / 1024);
    return scan.Hits;
  }

  std::vector<TListedFile> files_;
  std::unordered_map<std::string, std::size_t> where_;
  TRVXSeek& seek_;
  std::size_t lookAhead_ = 0;
  std::mutex lock_;
  std::condition_variable changed_;
  std::atomic<bool> cancel_{false};
  std::size_t next_ = 0;    // the next file a worker takes
  std::size_t wanted_ = 0;  // the walk waits for this file; workers stay within lookAhead_ of it
  std::vector<std::thread> workers_;
};

// The walk's action is a plain function: it reaches the work of the run through this.
TScanAhead::TWork* TScanAhead::active_ = nullptr;

std::int64_t TScanAhead::TakeFromWorkers(const std::string& path, const dos::TFileEntry& entry) {
  return active_->Take(path, entry);
}

TScanAhead::TScanAhead(const std::string& target, TRVXSeek& seek) {
  if (ScanJobs <= 1 || seek.FixIf || ScanMethod != TScanMethod::Regions) return;
  // The log grows during the run: it is scanned in the walk, as it is when the walk reaches it.
  const std::string log = LogSlot.Path.empty() ? std::string() : UpperCase(dos::ExpandPath(LogSlot.Path));
  work_ = new TWork(ListTarget(target, log), seek, ScanJobs);
  active_ = work_;
}

TScanAhead::~TScanAhead() {
  if (active_ == work_) active_ = nullptr;
  delete work_;
}

TWalkCallback TScanAhead::Action() const { return work_ != nullptr ? TakeFromWorkers : ScanEntry; }

}  // namespace tolvane
