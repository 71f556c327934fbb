#include "undo/ReadLog.h"

#include <optional>
#include <string>

#include "engine/RVXSeek.h"
#include "platform/DosFs.h"
#include "platform/WholeFile.h"
#include "text/Errors.h"
#include "text/Text.h"
#include "text/TextFile.h"
#include "undo/LogEntry.h"

namespace tolvane {

int ReadLog(TRVXSeek& engine, std::string_view logPath) {
  if (!dos::FileExists(logPath)) RaiseUserError("Error! Log File \"%s\" does not exist.", {logPath});
  // The log is read whole and closed again before any entry is looked at.
  const std::optional<std::string> contents = dos::ReadWholeFile(logPath);
  if (!contents) dos::RaiseFileError(logPath);
  TextLineReader log(*contents);
  engine.FixedRecList.clear();
  // An entry without a replacement is dropped; its record is filled again by the next one.
  TFindRec record;
  while (std::optional<std::string> path = ReadLogEntry(log, record, logPath)) {
    if (!record.HasRepl) continue;
    engine.FixedRecList.push_back({UpperCase(*path), std::move(record)});
    record = TFindRec{};
  }
  return static_cast<int>(engine.FixedRecList.size());
}

}  // namespace tolvane
