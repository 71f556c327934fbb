#pragma once
// What the search walk could not read is told, never passed over: a file it could not open, one
// whose read failed before its end, one that was gone when its turn came, a directory it could
// not list. Each gets one pane line naming it with the system's reason (once per run, however
// often the walks of the run meet it), is counted for the summary, and goes to the installed
// instance sink (--json). The walk goes on.
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

struct TRun;

// readTo: how far the file was read before its read failed; -1 when nothing could be read.
void ReportUnreadableFile(TRun& run, const std::string& path, std::string_view reason, std::int64_t readTo = -1);
// path ends with its backslash, as the walk spells a directory.
void ReportUnreadableDirectory(TRun& run, const std::string& path, std::string_view reason);

}  // namespace tolvane
