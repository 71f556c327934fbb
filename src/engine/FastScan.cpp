#include "engine/FastScan.h"

#include <algorithm>

#include "engine/ScanCore.h"

namespace tolvane {

namespace {

// A quiet scan that only writes the hits down, for the walk to replay; it gives up on a file
// whose hits would hold more than kFindingsBudget bytes (the walk then scans that file itself).
class TCollectSink final : public TScanSink {
 public:
  TCollectSink(const std::atomic<bool>& cancel, TFileFindings& findings, std::atomic<std::int64_t>* progress,
               int maxMatchLen)
      : cancel_(cancel), findings_(findings), progress_(progress), maxMatchLen_(maxMatchLen) {}

  bool BeforeRead(const TFileScan& scan) override {
    if (progress_ != nullptr) progress_->store(scan.Base, std::memory_order_relaxed);
    return !cancel_.load(std::memory_order_relaxed) && held_ <= kFindingsBudget;
  }
  void AfterRead(const TFileScan& scan, bool last) override {
    if (last) {
      findings_.EndBase = scan.Base;
      findings_.Complete = true;
    }
  }
  TChangedRange Hit(TFileScan& scan, int hit) override {
    const int start = WindowStart(hit);
    // What the treatment of a hit reads of the buffer: the shown window, and from the hit on the
    // longest match and the bytes a host that shows the code sees after it (a hit-heavy file's
    // findings had kept the whole rest of each window, most of a worker's allocations).
    const int needed = std::max(kScanWindowBytes, hit - start + maxMatchLen_ + kTreatTail);
    const int kept = std::min(scan.Filled - start, needed);
    TFoundHit found;
    found.WindowBase = scan.Base + start;
    found.Hit = hit - start;
    found.Bytes.assign(reinterpret_cast<const char*>(scan.Buffer + start), static_cast<std::size_t>(kept));
    found.Record = scan.Record;
    found.Bindings = scan.Bindings;
    held_ += found.Bytes.size() + sizeof found;
    findings_.Hits.push_back(std::move(found));
    return {};
  }

 private:
  static constexpr std::size_t kFindingsBudget = 8 << 20;
  // The bytes after a match that the code view shows (ScanFile.cpp), and a margin.
  static constexpr int kTreatTail = 64;
  const std::atomic<bool>& cancel_;
  TFileFindings& findings_;
  std::atomic<std::int64_t>* progress_;
  const int maxMatchLen_;
  std::size_t held_ = 0;
};

}  // namespace

TFileFindings FindInFile(std::string_view path, const TPatternSet& patterns, const TSchemeIndex& index,
                         const std::atomic<bool>& cancel, std::atomic<std::int64_t>* progress,
                         dos::TListedFileOpener* opener) {
  TFileFindings findings;
  TFileScan scan;
  scan.FileName = path;
  // The file is read no further than a short read that reaches its size at the open.
  scan.Handle = opener != nullptr ? opener->OpenRead(path, scan.SizeAtOpen) : dos::FileOpenRead(path, scan.SizeAtOpen);
  TCollectSink sink(cancel, findings, progress, patterns.MaxMatchLen);
  try {
    ScanWindows(scan, patterns, false, &index, sink);
  } catch (...) {
    findings.Complete = false;
  }
  // A file that did not open or read to its end is left to the walk, which tells why.
  if (scan.Handle == dos::kNoHandle || !scan.ReadFault.empty()) findings.Complete = false;
  if (scan.Handle != dos::kNoHandle) dos::FileClose(scan.Handle);
  return findings;
}

}  // namespace tolvane
