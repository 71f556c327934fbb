#include "engine/FindHit.h"

#include <algorithm>
#include <cstdlib>

#include "engine/RVXSeek.h"
#include "patterns/TMMatch.h"

namespace tolvane {

namespace {

// Only the first sixteen schemes own a bit of the 16-bit mask.
bool SchemeSelects(const TMMatch& match, std::size_t scheme) {
  return scheme < 16 && ((match.SchemeMask >> scheme) & 1) != 0;
}

// An exclusion record found closer to the hit than the longer of the two cancels it.
bool Excluded(const std::uint8_t* window, int length, int hit, const TMMatch& match, TRVXSeek& seek) {
  for (auto& exclusion : seek.ExcludeList) {
    const int e = FindMatch(window, length, *exclusion);
    if (e != -1 && std::abs(e - hit) < std::max<int>(exclusion->MatchLen, match.MatchLen)) return true;
  }
  return false;
}

}  // namespace

int FindHit(const std::uint8_t* buffer, int length, TMMatch*& record, TRVXSeek& seek) {
  for (std::size_t i = 0; i < seek.SchemeList.size(); ++i) {
    const TMMatch& scheme = *seek.SchemeList[i];
    const int rc = FindBytes(buffer, length, scheme);
    if (rc == -1) continue;
    // A match may lie before or after the scheme's bytes.
    const int c = std::max(rc - seek.MaxMatchLen - scheme.MatchLen, 0);
    for (auto& match : seek.MatchList) {
      record = match.get();
      if (!SchemeSelects(*match, i)) continue;
      const int d = FindMatch(buffer + c, length - c, *match);
      if (d != -1 && !Excluded(buffer + c, length - c, d, *match, seek)) return c + d;
    }
  }
  return -1;
}

}  // namespace tolvane
