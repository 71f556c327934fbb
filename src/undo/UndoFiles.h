#pragma once
// The undo walk over a target.
#include <cstdint>
#include <string>
#include <vector>

namespace tolvane {

class TRVXSeek;

// Resets the engine's counters. When StopFlag is still set from a Stop
// during ReadLog, adds only the summary line. Otherwise reports the number of entries kept.
// With none: "No files need to be restored. Undo canceled." and no walk. Otherwise walks the
// target (every file, whatever its extension) with UndoEntry, and after the walk, also when it
// ended with an error or Stop, adds the summary line. Returns the walk's total.
std::int64_t UndoFiles(TRVXSeek& engine, const std::string& target);
// The same over several targets walked in turn (Stop ends the walk of the targets), one summary.
std::int64_t UndoFiles(TRVXSeek& engine, const std::vector<std::string>& targets);

}  // namespace tolvane
