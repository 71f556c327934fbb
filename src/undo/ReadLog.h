#pragma once
// Reading the fix log for Undo: where each file's fixed entries are.
#include <string_view>

namespace tolvane {

class TRVXSeek;

// Empties FixedRecList, then notes every entry that has a replacement, keyed by its path in
// capitals, in log order; the log stays open under a shared lock in FixedRecList, for the undo
// walk to read each file's entries again. Returns the number kept. A missing log raises "Error!
// Log File \"%s\" does not exist."; a log that cannot be read raises the platform's I/O error; a
// head line of the wrong shape anywhere refuses the whole log. Events are let through now and
// then; a Stop among them ends the read with nothing kept and StopFlag left set.
int ReadLog(TRVXSeek& engine, std::string_view logPath);

}  // namespace tolvane
