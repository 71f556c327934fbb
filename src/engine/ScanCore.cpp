#include "engine/ScanCore.h"

#include <algorithm>
#include <cstring>

#include "engine/FindHit.h"
#include "engine/SchemeIndex.h"
#include "patterns/TMMatch.h"

namespace tolvane {

TBlockWindows::TBlockWindows(TFileScan& scan, int maxMatchLen, const TSchemeIndex* index, bool mayFix)
    : scan_(scan),
      maxMatchLen_(maxMatchLen),
      mayFix_(mayFix),
      // A run that may write through the handle reads; any other may map a large file.
      region_(scan.Handle, index != nullptr, scan.SizeAtOpen, mayFix || index == nullptr ? -1 : scan.Entry.Size) {
  if (index != nullptr) skip_.emplace(region_, *index);
  scan_.Base = 0;
  scan_.Filled = 0;
}

bool TBlockWindows::Next(TScanSink& sink) {
  for (;;) {
    if (scan_.Filled < kScanRefillThreshold) {
      // After a miss the block loop keeps MaxMatchLen - 1 bytes, reads a block, and moves on by
      // exactly one block: from then on, windows that cannot hit are passed over in bulk, all but
      // the last, which takes the ordinary way (its read, and what the sink does around it).
      if (skip_ && !readEnded_ && maxMatchLen_ >= 1 && scan_.Filled == maxMatchLen_ - 1) {
        const std::int64_t quiet = skip_->QuietWindows(scan_.Base, scan_.Filled);
        if (quiet > 1) scan_.Base += (quiet - 1) * kScanBlockSize;
      }
      if (!sink.BeforeRead(scan_)) return false;
      ReadBlock();
      const bool last = scan_.Filled == 0;
      sink.AfterRead(scan_, last);
      if (last) return false;
    }
    if (!skip_ || skip_->MaySearch(scan_.Base, scan_.Base + scan_.Filled)) {
      std::memcpy(scan_.Buffer, region_.At(scan_.Base), static_cast<std::size_t>(scan_.Filled));
      return true;
    }
    Advance(-1);
  }
}

// The next block after the window's bytes; once a read came back empty or failed, nothing more
// is read from the file.
void TBlockWindows::ReadBlock() {
  if (readEnded_) return;
  const std::int64_t from = scan_.Base + scan_.Filled;
  region_.Cover(scan_.Base, from + kScanBlockSize);
  const auto read = std::min<std::int64_t>(kScanBlockSize, region_.End() - from);
  if (read > 0) {
    scan_.Filled += static_cast<int>(read);
  } else {
    readEnded_ = true;
    // A read that failed is no end of the file: the scan tells how far it got.
    if (!region_.ReadFault().empty()) {
      scan_.ReadFault = region_.ReadFault();
      scan_.ReadFaultAt = region_.End();
    }
  }
}

void TBlockWindows::Treated(TChangedRange changed) {
  // Only the fix step moves or replaces the handle, and only in a run that may fix.
  if (mayFix_) region_.HandleMayHaveMoved();
  // The advance drops every byte a fix writes, so no later window sees them; the region takes
  // them all the same, so that it stays equal to the file.
  region_.Overwrite(changed.Offset, scan_.Buffer + (changed.Offset - scan_.Base), changed.Length);
}

// A miss keeps the last MaxMatchLen - 1 bytes, so that a match across the block boundary is
// found with the next block; a hit drops everything through the hit's last position (never more
// than the window holds: a match with gaps may cover fewer bytes than it counts positions).
void TBlockWindows::Advance(int hit) {
  int advance = 0;
  if (hit < 0) {
    advance = scan_.Filled - maxMatchLen_ + 1;
    if (advance <= 0) advance = scan_.Filled;
  } else {
    advance = std::clamp(hit + static_cast<int>(scan_.Record->MatchLen), 1, scan_.Filled);
  }
  scan_.Base += advance;
  scan_.Filled -= advance;
}

void ScanWindows(TFileScan& scan, const TPatternSet& patterns, bool mayFix, const TSchemeIndex* index,
                 TScanSink& sink) {
  TBlockWindows windows(scan, patterns.MaxMatchLen, index, mayFix);
  while (windows.Next(sink)) {
    const int hit = FindHit(scan.Buffer, scan.Filled, scan.Record, scan.Bindings, patterns,
                            index != nullptr ? index->Gate() : nullptr, windows.Told());
    if (hit >= 0) windows.Treated(sink.Hit(scan, hit));
    windows.Advance(hit);
  }
}

}  // namespace tolvane
