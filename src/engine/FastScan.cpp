#include "engine/FastScan.h"

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/FindHit.h"
#include "engine/RVXSeek.h"
#include "engine/ScanSteps.h"
#include "engine/SchemeIndex.h"
#include "host/Feedback.h"
#include "patterns/TMMatch.h"

namespace tolvane {

TScanMethod ScanMethod = TScanMethod::Regions;

namespace {

// The stretch of the file held in memory: always from the window's first byte on, read ahead in
// large pieces, with the scheme occurrences that start in it.
class TRegion {
 public:
  TRegion(dos::THandle& handle, const TSchemeIndex& index) : handle_(handle), index_(index) {
    thread_local std::vector<std::uint8_t> buffer;  // reused from file to file
    buffer.resize(kRegionBytes + kScanBufferSize);
    data_ = buffer.data();
    capacity_ = static_cast<std::int64_t>(buffer.size());
    if (handle_ != dos::kNoHandle) {
      // A freshly opened handle stands at the start: the first read needs no seek.
      readHandle_ = handle_;
      readEnd_ = 0;
    }
  }

  std::int64_t End() const { return base_ + length_; }
  const std::uint8_t* At(std::int64_t offset) const { return data_ + (offset - base_); }
  std::uint8_t* At(std::int64_t offset) { return data_ + (offset - base_); }

  // Makes the region hold [keepFrom, wantEnd) as far as the file has it. Bytes before keepFrom
  // are given up. A read that fails or returns nothing ends the file, as in the block loop.
  void Cover(std::int64_t keepFrom, std::int64_t wantEnd) {
    while (End() < wantEnd && !ended_) {
      Keep(keepFrom);
      const std::int64_t offset = End();
      std::int64_t read = -1;
      // The handle stands where the last read ended unless a fix wrote through it since.
      if ((handle_ == readHandle_ && offset == readEnd_) ||
          dos::FileSeek(handle_, offset, dos::TSeekOrigin::Begin) == offset)
        read = dos::FileReadSome(handle_, data_ + length_, capacity_ - length_);
      if (read <= 0) {
        ended_ = true;
        break;
      }
      // A file that fills a whole first read is read on, front to back: read-ahead pays there.
      if (offset == 0 && read == capacity_ - length_) posix_fadvise(handle_, 0, 0, POSIX_FADV_SEQUENTIAL);
      length_ += read;
      readHandle_ = handle_;
      readEnd_ = End();
      known_ = false;  // occurrences lying across the old end are complete now
    }
  }

  // True when [from, to) holds a complete scheme occurrence. from only grows between calls.
  bool HoldsOccurrence(std::int64_t from, std::int64_t to) {
    TSchemeOccurrence o = FirstFrom(from);
    while (o.Start < to) {
      if (o.End <= to) return true;
      if (!index_.FindFirst(data_, length_, base_, o.Start + 1, to, o)) return false;
    }
    return false;
  }

  // How many of the next block windows can be passed over without a look: windows that each
  // start 1024 bytes after the last, hold filled + 1024 bytes already in the region, and end
  // before the first end of an occurrence that starts in them (so none holds a complete one).
  std::int64_t QuietWindows(std::int64_t base, int filled) {
    std::int64_t firstEnd = INT64_MAX;  // occurrences come in start order; ends do not
    TSchemeOccurrence o = FirstFrom(base);
    while (o.Start < firstEnd) {
      firstEnd = std::min(firstEnd, o.End);
      if (!index_.FindFirst(data_, length_, base_, o.Start + 1, firstEnd, o)) break;
    }
    const std::int64_t lastEnd = std::min(End(), firstEnd - 1);  // the last byte a window may end at, + 1
    const std::int64_t firstWindowEnd = base + filled + kScanBlockSize;
    if (lastEnd < firstWindowEnd) return 0;
    return (lastEnd - firstWindowEnd) / kScanBlockSize + 1;
  }

  // A hit was treated: a fix may have moved the handle or replaced it.
  void HandleMayHaveMoved() { readHandle_ = dos::kNoHandle; }

  // After bytes changed (a fix): the occurrences are looked for again.
  void Reindex() { known_ = false; }

 private:
  // The first occurrence that starts at or after from and lies wholly in the region (Start is
  // INT64_MAX for none). Searched once and kept while from does not pass it: the region scan
  // asks with a from that only grows, so each stretch of the region is searched once.
  TSchemeOccurrence FirstFrom(std::int64_t from) {
    if (known_ && from >= knownFrom_ && from <= first_.Start) return first_;
    if (!index_.FindFirst(data_, length_, base_, from, End(), first_)) first_ = {INT64_MAX, INT64_MAX};
    known_ = true;
    knownFrom_ = from;
    return first_;
  }

  void Keep(std::int64_t from) {
    if (from <= base_) return;
    const std::int64_t drop = std::min(from - base_, length_);
    std::memmove(data_, data_ + drop, static_cast<std::size_t>(length_ - drop));
    base_ += drop;
    length_ -= drop;
  }

  dos::THandle& handle_;  // the scan's handle: the fix step may reopen it
  const TSchemeIndex& index_;
  std::uint8_t* data_ = nullptr;
  std::int64_t capacity_ = 0;
  std::int64_t base_ = 0;
  std::int64_t length_ = 0;
  bool ended_ = false;
  dos::THandle readHandle_ = dos::kNoHandle;  // the handle and offset where the last read ended
  std::int64_t readEnd_ = -1;
  bool known_ = false;  // first_ is the first occurrence at or after knownFrom_
  std::int64_t knownFrom_ = 0;
  TSchemeOccurrence first_{};
};

// The block loop's walk through the file, with FindHit only where the region says it can hit.
// The visitor is told before each block read (false: stop), after it (last: the file is done)
// and at each hit. The pattern set is only read; mayFix says the visitor may fix a hit.
template <class TVisitor>
void WalkWindows(TFileScan& scan, const TPatternSet& patterns, bool mayFix, const TSchemeIndex& index,
                 TVisitor& visitor) {
  TRegion region(scan.Handle, index);
  scan.Base = 0;
  scan.Filled = 0;
  bool readEnded = false;
  // After a miss the block loop keeps MaxMatchLen - 1 bytes, reads a block, and moves on by
  // exactly one block: from then on, windows without an occurrence are passed over in bulk, all
  // but the last, which takes the ordinary way (its read, status and gauge).
  const int steadyFilled = patterns.MaxMatchLen - 1;
  for (;;) {
    if (scan.Filled < kScanRefillThreshold) {
      if (!readEnded && steadyFilled >= 0 && scan.Filled == steadyFilled) {
        const std::int64_t quiet = region.QuietWindows(scan.Base, scan.Filled);
        if (quiet > 1) scan.Base += (quiet - 1) * kScanBlockSize;
      }
      if (!visitor.BeforeRead(scan)) return;
      if (!readEnded) {
        const std::int64_t from = scan.Base + scan.Filled;
        region.Cover(scan.Base, from + kScanBlockSize);
        const auto read = std::min<std::int64_t>(kScanBlockSize, region.End() - from);
        if (read > 0)
          scan.Filled += static_cast<int>(read);
        else
          readEnded = true;
      }
      visitor.AfterRead(scan, scan.Filled == 0);
      if (scan.Filled == 0) return;
    }
    int hit = -1;
    if (region.HoldsOccurrence(scan.Base, scan.Base + scan.Filled) &&
        index.MayHit(region.At(scan.Base), scan.Filled)) {
      std::uint8_t* window = region.At(scan.Base);
      std::memcpy(scan.Buffer, window, static_cast<std::size_t>(scan.Filled));
      hit = FindHit(scan.Buffer, scan.Filled, scan.Record, scan.Bindings, patterns);
      if (hit >= 0) {
        // Only the fix step moves or replaces the handle, and only in a run that may fix.
        visitor.OnHit(scan, hit);
        if (mayFix) region.HandleMayHaveMoved();
        // A fix changed the buffer (and the file): the region takes the same bytes. The advance
        // drops every byte a fix writes, so no later window sees them; this keeps the region
        // equal to the file all the same.
        const auto* changed = std::mismatch(window, window + scan.Filled, scan.Buffer).first;
        if (changed != window + scan.Filled) {
          int last = scan.Filled;
          while (window[last - 1] == scan.Buffer[last - 1]) --last;
          const auto first = static_cast<int>(changed - window);
          std::memcpy(window + first, scan.Buffer + first, static_cast<std::size_t>(last - first));
          region.Reindex();
        }
      }
    }
    const int advance = Advance(scan, hit, patterns.MaxMatchLen);
    scan.Base += advance;
    scan.Filled -= advance;
  }
}

// Status and events at most once per interval; the clock is read every few blocks only.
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

TFeedbackPace feedbackPace;  // the run's thread only

// The live scan of a run: feedback, Stop, and every hit treated as the block loop treats it.
struct TRunVisitor {
  bool due = false;
  bool BeforeRead(const TFileScan&) {
    due = feedbackPace.Due();
    if (due) ProcessMessages();
    return !StopFlag.load();
  }
  void AfterRead(const TFileScan& scan, bool last) {
    // The status line and the bar show the same place: both are told at the same moments.
    if (!due && !last) return;
    GaugeShow(scan.Base / 1024);  // first: the status line that follows draws them together
    ShowFileStatus(scan);
  }
  void OnHit(TFileScan& scan, int hit) { TreatHit(scan, hit); }
};

// A quiet scan that only writes the hits down; it gives up on a file whose hits would hold more
// than kFindingsBudget bytes (the caller then scans that file itself).
struct TFindVisitor {
  static constexpr std::size_t kFindingsBudget = 8 << 20;
  const std::atomic<bool>& cancel;
  TFileFindings& findings;
  std::atomic<std::int64_t>* progress;
  std::size_t held = 0;
  bool BeforeRead(const TFileScan& scan) const {
    if (progress != nullptr) progress->store(scan.Base, std::memory_order_relaxed);
    return !cancel.load(std::memory_order_relaxed) && held <= kFindingsBudget;
  }
  void AfterRead(const TFileScan& scan, bool last) const {
    if (last) {
      findings.EndBase = scan.Base;
      findings.Complete = true;
    }
  }
  void OnHit(const TFileScan& scan, int hit) {
    const int start = std::max(hit - kScanLeadIn, 0);
    // All the buffer from the window on: whatever the treatment of a hit reads is there.
    const int kept = scan.Filled - start;
    TFoundHit found;
    found.WindowBase = scan.Base + start;
    found.Hit = hit - start;
    found.Bytes.assign(reinterpret_cast<const char*>(scan.Buffer + start), static_cast<std::size_t>(kept));
    found.Record = scan.Record;
    found.Bindings = scan.Bindings;
    held += found.Bytes.size() + sizeof found;
    findings.Hits.push_back(std::move(found));
  }
};

}  // namespace

void ShowFileStatus(const TFileScan& scan) {
  const std::int64_t size = scan.Entry.Size;
  const std::int64_t percent = size > 0 ? scan.Base * 100 / size : 0;
  ShowStatus("File %s %d / %d, %d%% finished", {scan.FileName, scan.Base, size, percent});
}

void ScanRegions(TFileScan& scan) {
  TRunVisitor visitor;
  const TRVXSeek& seek = *scan.Seek;
  const bool mayFix = seek.FixIf || seek.AskIf;
  if (const TSchemeIndex* shared = seek.RunIndex) {
    WalkWindows(scan, seek, mayFix, *shared, visitor);
    return;
  }
  const TSchemeIndex own(seek);
  WalkWindows(scan, seek, mayFix, own, visitor);
}

TFileFindings FindInFile(const std::string& path, const TPatternSet& patterns, const TSchemeIndex& index,
                         const std::atomic<bool>& cancel, std::atomic<std::int64_t>* progress) {
  TFileFindings findings;
  TFileScan scan;
  scan.FileName = path;
  scan.Handle = dos::FileOpen(path, dos::TOpenMode::Read);
  TFindVisitor visitor{cancel, findings, progress};
  try {
    WalkWindows(scan, patterns, false, index, visitor);
  } catch (...) {
    findings.Complete = false;
  }
  if (scan.Handle != dos::kNoHandle) dos::FileClose(scan.Handle);
  return findings;
}

}  // namespace tolvane
