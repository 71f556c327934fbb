#pragma once
// The command that rewrites the pattern sources in the home directory into pattern files.
#include <string_view>

namespace tolvane {

class TRVXSeek;

// homeDir\Pattern.Sav -> homeDir\Pattern.RVX, then (only when that worked)
// homeDir\Search.Sav -> homeDir\Search.RVX. Each step's engine sits in seekSlot while it works.
void ReWritePattern(std::string_view homeDir, TRVXSeek*& seekSlot);

}  // namespace tolvane
