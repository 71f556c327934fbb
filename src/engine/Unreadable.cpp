#include "engine/Unreadable.h"

#include "engine/RVXSeek.h"
#include "engine/Run.h"
#include "host/Feedback.h"
#include "host/InstanceSink.h"

namespace tolvane {

namespace {

// True the first time the run meets the path: targets may overlap, and a file the walk of an
// earlier target met is offered again.
bool FirstTime(TRun& run, const std::string& path) { return run.Unreadable.insert(path).second; }

void Tell(TUnreadableKind kind, const std::string& path, std::string_view reason, std::int64_t readTo) {
  if (IInstanceSink* sink = InstanceSink())
    sink->Unreadable({.Kind = kind, .DosPath = path, .Reason = reason, .ReadTo = readTo});
}

}  // namespace

void ReportUnreadableFile(TRun& run, const std::string& path, std::string_view reason, std::int64_t readTo) {
  if (!FirstTime(run, path)) return;
  ++run.CurrentSeek.UnreadableFiles;
  // The reason before the name: the pane's line is cut at 255 characters, and a long path may be
  // cut at its end, the reason never.
  if (readTo > 0)
    AddMessage("not searched past byte %d, can not be read (%s): file \"%s\"", {readTo, reason, path});
  else
    AddMessage("not searched, can not be read (%s): file \"%s\"", {reason, path});
  Tell(TUnreadableKind::File, path, reason, readTo);
}

void ReportUnreadableDirectory(TRun& run, const std::string& path, std::string_view reason) {
  if (!FirstTime(run, path)) return;
  ++run.CurrentSeek.UnreadableDirectories;
  AddMessage("not searched, can not be read (%s): directory \"%s\"", {reason, path});
  Tell(TUnreadableKind::Directory, path, reason, -1);
}

}  // namespace tolvane
