#include "undo/ReadLog.h"

#include <optional>
#include <string>

#include "engine/RVXSeek.h"
#include "platform/DosFs.h"
#include "fixlog/LogLock.h"
#include "platform/FileHandle.h"
#include "text/Errors.h"
#include "text/Text.h"
#include "text/TextFile.h"
#include "undo/LogEntry.h"
#include "undo/LogStream.h"

namespace tolvane {

int ReadLog(TRVXSeek& engine, std::string_view logPath) {
  if (!dos::FileExists(logPath)) RaiseUserError("Error! Log File \"%s\" does not exist.", {logPath});
  // The log is read a piece at a time, under a shared lock: no run writes to it meanwhile, and it
  // is closed again before any entry is looked at. Only the entries with a fix are kept.
  const dos::TFile file(dos::FileOpen(logPath, dos::TOpenMode::Read));
  if (!file) dos::RaiseFileError(logPath);
  WaitForLogLock(file.Get(), logPath, dos::TLockMode::Shared);
  TLogStream log(file.Get());
  engine.FixedRecList.clear();
  // An entry without a replacement is dropped; its record is filled again by the next one.
  TFindRec record;
  while (std::optional<std::string> path = ReadLogEntry(log, record, logPath)) {
    if (!record.HasRepl) continue;
    engine.FixedRecList.push_back({UpperCase(*path), std::move(record), *path});
    record = TFindRec{};
  }
  if (log.Failed()) dos::RaiseFileError(logPath);
  return static_cast<int>(engine.FixedRecList.size());
}

}  // namespace tolvane
