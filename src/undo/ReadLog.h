#pragma once
// Reading the whole fix log into the engine's FixedRecList.
#include <string_view>

namespace tolvane {

class TRVXSeek;

// Empties FixedRecList, then adds every entry that has a replacement, keyed by its path in
// capitals, in log order. Returns the number kept. A missing log raises "Error! Log File \"%s\"
// does not exist."; a log that cannot be read raises the platform's I/O error; a head line of the
// wrong shape anywhere refuses the whole log.
int ReadLog(TRVXSeek& engine, std::string_view logPath);

}  // namespace tolvane
