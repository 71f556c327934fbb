#include "engine/FindHit.h"

#include <algorithm>
#include <vector>

#include "engine/RecordGate.h"
#include "patterns/TMMatch.h"

namespace tolvane {

namespace {

// Only the first sixteen schemes own a bit of the 16-bit mask.
bool SchemeSelects(const TMMatch& match, std::size_t scheme) {
  return scheme < 16 && ((match.SchemeMask >> scheme) & 1) != 0;
}

// An exclusion record found closer to the hit than the longer of the two cancels it. Every
// occurrence counts, not only the lowest one of the window: the search covers just the starts
// close enough to the hit.
bool Excluded(const std::uint8_t* window, int length, int hit, const TMMatch& match, const TPatternSet& patterns) {
  TMatchState scratch;  // an exclusion's bindings are not kept
  for (const auto& exclusion : patterns.ExcludeList) {
    const int reach = std::max<int>(exclusion->MatchLen, match.MatchLen);
    const int from = std::max(hit - reach + 1, 0);
    if (FindMatch(window + from, length - from, *exclusion, scratch, hit + reach - from) != -1) return true;
  }
  return false;
}

// The lowest hit of match in the window that no exclusion cancels, or -1. A cancelled hit does
// not hide a later one of the same record. state holds the bindings of the returned hit.
int FirstAccepted(const std::uint8_t* window, int length, const TMMatch& match, const TPatternSet& patterns,
                  TMatchState& state) {
  for (int from = 0; from < length;) {
    const int d = FindMatch(window + from, length - from, match, state);
    if (d == -1) return -1;
    if (!Excluded(window, length, from + d, match, patterns)) return from + d;
    from += d + 1;
  }
  return -1;
}

}  // namespace

int FindHit(const std::uint8_t* buffer, int length, const TMMatch*& record, TMatchState& bindings,
            const TPatternSet& patterns, const TRecordGate* gate, const TRecordAnswer* told) {
  // Which records match somewhere in the buffer, asked once the first scheme occurs: a record
  // that matches nowhere has no hit to find. A gate made from another set tells nothing of this one.
  thread_local TRecordAnswer asked;
  int known = gate == nullptr ? 0 : -1;  // 1: told holds them, 0: every record is searched
  for (std::size_t i = 0; i < patterns.SchemeList.size(); ++i) {
    const TMMatch& scheme = *patterns.SchemeList[i];
    const int rc = FindBytes(buffer, length, scheme);
    if (rc == -1) continue;
    // A match may lie before or after the scheme's bytes.
    const int c = std::max(rc - patterns.MaxMatchLen - scheme.MatchLen, 0);
    // The lowest hit in the window wins, so a record's hit far into the window never hides an
    // earlier one of another record; at the same place the first record in the list (the
    // longest) wins, with the bindings of its hit, ready for the fix.
    const TMMatch* best = nullptr;
    int bestAt = -1;
    TMatchState tried;
    if (known < 0) {
      if (!gate->MadeFrom(patterns)) {
        told = nullptr;
      } else if (told == nullptr) {
        gate->MatchingRecords(buffer, length, asked);
        told = &asked;
      }
      known = told != nullptr && told->Known ? 1 : 0;
    }
    for (std::size_t j = 0; j < patterns.MatchList.size(); ++j) {
      const auto& match = patterns.MatchList[j];
      if (!SchemeSelects(*match, i) || (known == 1 && !told->Matching[j])) continue;
      const int d = FirstAccepted(buffer + c, length - c, *match, patterns, tried);
      if (d != -1 && (bestAt == -1 || d < bestAt)) {
        best = match.get();
        bestAt = d;
        bindings = tried;
      }
    }
    if (best != nullptr) {
      record = best;
      return c + bestAt;
    }
  }
  return -1;
}

}  // namespace tolvane
