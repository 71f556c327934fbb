#pragma once
// A loaded pattern file: its three lists of compiled records and the longest match they can make.
// The engine of a run holds one; the loader fills it, the writer and the scanners read it.
#include <memory>
#include <vector>

#include "patterns/TMMatch.h"

namespace tolvane {

using TMatchList = std::vector<std::unique_ptr<TMMatch>>;

struct TPatternSet {
  // Largest MatchLen among exclusion and match records; sizes the block overlap and window.
  int MaxMatchLen = 0;
  TMatchList SchemeList;   // "@" entries, file order; entry j owns bit j of SchemeMask
  TMatchList ExcludeList;  // "^" entries, longest first
  TMatchList MatchList;    // three-line entries, longest first
};

}  // namespace tolvane
