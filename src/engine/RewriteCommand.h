#pragma once
// The command that rewrites the pattern sources in the home directory into pattern files.
#include <string_view>

namespace tolvane {

class TRVXSeek;

// homeDir\Pattern.Sav -> homeDir\Pattern.RVX, then (only when that worked)
// homeDir\Search.Sav -> homeDir\Search.RVX. Each step's engine sits in seekSlot while it works.
// A source that the loader refuses, or that holds no match record, leaves its pattern file as it
// is and ends the command with the message.
void ReWritePattern(std::string_view homeDir, TRVXSeek*& seekSlot);

}  // namespace tolvane
