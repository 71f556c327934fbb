#pragma once
// Which windows no match record can hit in, told before FindHit is asked. Every record FindHit
// may try has a key: a few positions next to each other in it that hold only literal bytes and
// small brackets, spelled out as the byte strings they stand for. One pass of a scheme index
// over the window finds the keys; at each place one occurs, its records are matched from every
// start that puts the key there. A window passes when one of them matches: FindHit can hit only
// where a record matches, so the windows passed over are windows in which FindHit returns -1.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "patterns/TMMatch.h"

namespace tolvane {

struct TPatternSet;
class TSchemeIndex;

class TRecordGate {
 public:
  // The gate of the records FindHit may try; null when one of them has no key (then every
  // window may hit). schemes are the bytes the windows asked about hold: keys avoid starting with
  // them.
  static std::shared_ptr<const TRecordGate> Make(const TPatternSet& patterns, const std::vector<std::string>& schemes);

  // False when no such record matches anywhere in window[0, length).
  bool MayHit(const std::uint8_t* window, std::int64_t length) const;
  // Which records of the pattern set's match list match somewhere in window[0, length): matching[j]
  // for patterns.MatchList[j]. False when it cannot tell (a window crowded with keys, a pattern
  // set it was not made from), and then matching is left as it was.
  bool MatchingRecords(const std::uint8_t* window, std::int64_t length, const TPatternSet& patterns,
                       std::vector<bool>& matching) const;

  // One record's key, spelled out: the starts of the record that put a key at a place p lie in
  // [p - before - span, p - before].
  struct TUse {
    std::size_t record;  // in records_
    std::string key;     // one spelling: a byte string of two or more bytes
    int before;          // positions from the record's start to the key, its gaps taken empty
    int span;            // the most its gaps before the key can add
  };

 private:
  TRecordGate(std::vector<TMMatch> records, std::vector<const TMMatch*> listed, const std::vector<TUse>& uses);
  // Calls visit(use, at) for every use whose key occurs at window[at], in order of places, until
  // it returns true; true then, and when the window holds more places of keys than the gate looks
  // at.
  template <class TVisit>
  bool VisitKeys(const std::uint8_t* window, std::int64_t length, TVisit&& visit) const;
  bool MatchesAround(const TUse& use, const std::uint8_t* window, std::int64_t length, std::int64_t at) const;

  std::vector<TMMatch> records_;
  std::vector<const TMMatch*> listed_;     // each record as the pattern set it was made from holds it
  std::unique_ptr<TSchemeIndex> keys_;     // every spelling of every key
  std::vector<std::vector<TUse>> groups_;  // the uses by the first two bytes of their spelling
  std::vector<std::uint16_t> groupOf_;     // by (b0 << 8 | b1): 1 + index into groups_, 0 for none
};

// The keys of one record (several spellings of one stretch of it), or none when it has no stretch
// of two positions without "??", variables and large brackets. schemes as above.
std::vector<TRecordGate::TUse> RecordKeys(const TMMatch& record, const std::vector<std::string>& schemes);

}  // namespace tolvane
