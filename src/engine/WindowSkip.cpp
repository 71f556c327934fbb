/*
 * Rules out scan windows by asking the scheme index for complete occurrences, then the record gate
 * for matching records. Both the single-window test and the count of skippable windows start from
 * one cached first occurrence, which is dropped when the region's version changes.
 */
#include "engine/WindowSkip.h"

#include <algorithm>
#include <climits>

#include "engine/FileScan.h"
#include "engine/RegionReader.h"

namespace tolvane {

bool TWindowSkip::MaySearch(std::int64_t from, std::int64_t to) {
  // Cleared first so that Told() gives null after either early return, not the answer for an
  // earlier window.
  told_ = false;
  if (!HoldsOccurrence(from, to)) return false;
  const TRecordGate* gate = index_.Gate();
  if (gate == nullptr) return true;
  // Every record that matches is found, not just the first: FindHit then searches only those.
  told_ = gate->MatchingRecords(region_.At(from), to - from, answer_);
  return told_;
}

bool TWindowSkip::HoldsOccurrence(std::int64_t from, std::int64_t to) {
  TSchemeOccurrence o = FirstFrom(from);
  while (o.Start < to) {
    if (o.End <= to) return true;
    // An occurrence running past the window does not settle it: a shorter one starting later may
    // still fit.
    if (!FindFirst(o.Start + 1, to, o)) return false;
  }
  return false;
}

std::int64_t TWindowSkip::QuietWindows(std::int64_t base, int filled) {
  std::int64_t firstEnd = INT64_MAX;  // occurrences come in start order; ends do not
  TSchemeOccurrence o = FirstFrom(base);
  while (o.Start < firstEnd) {
    // Each smaller end also narrows the search, since an occurrence starting at or after firstEnd
    // cannot end before it.
    firstEnd = std::min(firstEnd, o.End);
    if (!FindFirst(o.Start + 1, firstEnd, o)) break;
  }
  const std::int64_t lastEnd = std::min(region_.End(), firstEnd - 1);  // the last byte a window may end at, + 1
  const std::int64_t firstWindowEnd = base + filled + kScanBlockSize;
  if (lastEnd < firstWindowEnd) return 0;
  // With base 0, filled 100, 1024-byte blocks and lastEnd 4999, windows end at 1124, 2148, 3172
  // and 4196, giving 3875 / 1024 + 1 = 4.
  return (lastEnd - firstWindowEnd) / kScanBlockSize + 1;
}

TSchemeOccurrence TWindowSkip::FirstFrom(std::int64_t from) {
  if (known_ && knownVersion_ == region_.Version() && from >= knownFrom_ && from <= first_.Start) return first_;
  // The INT64_MAX start also caches "none", so later calls with a larger from search nothing until
  // the version changes.
  if (!FindFirst(from, region_.End(), first_)) first_ = {INT64_MAX, INT64_MAX};
  known_ = true;
  knownVersion_ = region_.Version();
  knownFrom_ = from;
  return first_;
}

bool TWindowSkip::FindFirst(std::int64_t from, std::int64_t startLimit, TSchemeOccurrence& found) const {
  return index_.FindFirst(region_.Data(), region_.Length(), region_.Base(), from, startLimit, found);
}

}  // namespace tolvane
