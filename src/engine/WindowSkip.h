#pragma once
// Which of the block loop's windows FindHit need not see, decided by the scheme index over the
// bytes a region holds: FindHit returns -1 for every window without a complete occurrence of a
// scheme that can lead to a hit, and for every window in which no match record matches (the
// record gate, RecordGate.h).
#include <cstdint>

#include "engine/RecordGate.h"
#include "engine/SchemeIndex.h"

namespace tolvane {

class TRegionReader;

class TWindowSkip {
 public:
  TWindowSkip(const TRegionReader& region, const TSchemeIndex& index) : region_(region), index_(index) {}

  // False when FindHit cannot hit in the window [from, to) of the region. from only grows
  // between calls.
  bool MaySearch(std::int64_t from, std::int64_t to);
  // What the record gate told of the window the last MaySearch let through, for FindHit to take
  // instead of asking again; null when it was not asked (no gate).
  const TRecordAnswer* Told() const { return told_ ? &answer_ : nullptr; }

  // How many of the next block windows can be passed over without a look: windows that each
  // start 1024 bytes after the last, hold filled + 1024 bytes already in the region, and end
  // before the first end of an occurrence that starts in them (so none holds a complete one).
  std::int64_t QuietWindows(std::int64_t base, int filled);

 private:
  bool HoldsOccurrence(std::int64_t from, std::int64_t to);
  // The first occurrence that starts at or after from and lies wholly in the region (Start is
  // INT64_MAX for none). Searched once and kept while from does not pass it and the region's
  // bytes stay: the scan asks with a from that only grows, so each stretch is searched once.
  TSchemeOccurrence FirstFrom(std::int64_t from);
  bool FindFirst(std::int64_t from, std::int64_t startLimit, TSchemeOccurrence& found) const;

  const TRegionReader& region_;
  const TSchemeIndex& index_;
  bool known_ = false;  // first_ is the first occurrence at or after knownFrom_, for knownVersion_
  std::uint64_t knownVersion_ = 0;
  std::int64_t knownFrom_ = 0;
  TSchemeOccurrence first_{};
  bool told_ = false;  // answer_ is the gate's of the last window let through
  TRecordAnswer answer_;
};

}  // namespace tolvane
