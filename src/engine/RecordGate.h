#pragma once
// Which windows no match record can hit in, told before FindHit is asked. Every record FindHit
// may try has a key: a few positions next to each other in it that hold only literal bytes and
// small brackets, spelled out as the byte strings they stand for. One pass of a filter over the
// window finds the places where a key may start (its first three bytes fall into the nibble sets
// of one of eight buckets of keys); at each place where one does, its records are matched from
// every start that puts the key there. A window passes when one of them matches: FindHit can hit
// only where a record matches, so the windows passed over are windows in which FindHit returns -1.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/SchemeIndex.h"
#include "patterns/TMMatch.h"

namespace tolvane {

struct TPatternSet;

// What the gate told of one window: the records of the match list that match somewhere in it,
// Matching[j] for MatchList[j]; when not Known, every record is to be searched.
struct TRecordAnswer {
  bool Known = false;
  std::vector<bool> Matching;
};

class TRecordGate {
 public:
  // The gate of the records FindHit may try; null when one of them has no key (then every
  // window may hit). schemes are the bytes the windows asked about hold: keys avoid starting with
  // them.
  static std::shared_ptr<TRecordGate> Make(const TPatternSet& patterns, const std::vector<std::string>& schemes);

  // Which records of the match list the gate was made from match somewhere in window[0, length):
  // Matching[j] for MatchList[j]; not Known when it cannot tell (a window crowded with keys). True
  // when a record may hit in the window (one matches, or it cannot tell); false when none matches
  // anywhere in it.
  bool MatchingRecords(const std::uint8_t* window, std::int64_t length, TRecordAnswer& answer) const;
  // Whether patterns is the set the gate was made from: its answers hold for no other.
  bool MadeFrom(const TPatternSet& patterns) const;

  // Runs no filter pass wider than widest (nor wider than the processor has): for the tests,
  // which hold every pass to the same answers.
  void LimitPass(TSchemePass widest) { pass_ = std::min(widest, TSchemeIndex::WidestPass()); }

  // The bytes of a key the filter looks at, and its buckets.
  static constexpr std::size_t kFilterBytes = 3;
  static constexpr std::size_t kBuckets = 8;

  // One record's key, spelled out: the starts of the record that put a key at a place p lie in
  // [p - before - span, p - before].
  struct TUse {
    std::size_t record;  // in records_
    std::string key;     // one spelling: a byte string of two or more bytes
    int before;          // positions from the record's start to the key, its gaps taken empty
    int span;            // the most its gaps before the key can add
  };

 private:
  TRecordGate(std::vector<TMMatch> records, std::vector<const TMMatch*> listed, std::vector<std::size_t> listIndex,
              std::size_t listSize, const std::vector<TUse>& uses, const std::vector<std::string>& schemes);
  std::uint8_t BucketsAt(const std::uint8_t* window, std::int64_t length, std::int64_t at) const;
  // Calls visit(use, at) for every use whose key occurs at window[at], in order of places, until
  // it returns true; true then, and when the window holds more places of keys than the gate looks
  // at.
  template <class TVisit>
  bool VisitKeys(const std::uint8_t* window, std::int64_t length, TVisit&& visit) const;
  template <class TVisit>
  bool VisitAt(const std::uint8_t* window, std::int64_t length, std::int64_t at, int& places, TVisit& visit) const;
  bool MatchesAround(const TUse& use, const std::uint8_t* window, std::int64_t length, std::int64_t at) const;

  std::vector<TMMatch> records_;
  std::vector<const TMMatch*> listed_;  // each record as the pattern set it was made from holds it
  std::vector<std::size_t> listIndex_;  // each record's place in that set's match list
  std::size_t listSize_ = 0;            // the length of that list
  TSchemePass pass_ = TSchemeIndex::WidestPass();
  std::vector<TUse> uses_[kBuckets];  // by key within a bucket
  std::vector<std::uint64_t> pairs_;  // bit (b0 << 8 | b1) set when a key starts with b0 b1
  // For each of the first kFilterBytes bytes of a key, its low and its high nibble: bit k set in
  // entry n where bucket k has a key with that nibble n (16 entries, four times: a vector's lanes).
  alignas(64) std::uint8_t nibbles_[2 * kFilterBytes][64] = {};
};

// The keys of one record (several spellings of one stretch of it), or none when it has no stretch
// of two positions without "??", variables and large brackets. schemes as above.
std::vector<TRecordGate::TUse> RecordKeys(const TMMatch& record, const std::vector<std::string>& schemes);

}  // namespace tolvane
