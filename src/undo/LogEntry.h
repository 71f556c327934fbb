#pragma once
// Reading the fix log back one entry at a time.
#include <optional>
#include <string>
#include <string_view>

#include "fixlog/FindRec.h"
#include "text/TextFile.h"
#include "undo/LogStream.h"

namespace tolvane {

// Reads the next entry into record: its head line "Find In %s at %d, (%s)" (shown on the status
// line), the before-dump as OldBytes and, after "Repl With ", the after-dump as NewBytes with
// their common beginning dropped. Returns the entry's path; nothing at the end of the log. A head
// line of the wrong shape raises "Log File \"%s\" is invalid or has been modified. Files cannot
// be restored. Undo cancelled." with the log path; a position that is not a number raises
// EConvertError.
std::optional<std::string> ReadLogEntry(TextLineReader& log, TFindRec& record, std::string_view logPath);
// The same from the log's open file, a piece at a time; an entry read again for its file is
// not shown on the status line a second time (showHead false).
std::optional<std::string> ReadLogEntry(TLogStream& log, TFindRec& record, std::string_view logPath,
                                        bool showHead = true);

// Leaves out the leading bytes in which the after-dump equals the before-dump (the context in
// front of the instance and replaced bytes that did not change): FilePos moves on by as many,
// NewBytes keeps at least its last byte, and OldBytes is cut to at most NewBytes' length.
void DropCommonBeginning(TFindRec& record);

}  // namespace tolvane
