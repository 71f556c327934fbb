#include "undo/ReadLog.h"

#include <optional>
#include <string>

#include "engine/RVXSeek.h"
#include "fixlog/LogLock.h"
#include "host/Feedback.h"
#include "platform/DosFs.h"
#include "platform/FileHandle.h"
#include "text/Errors.h"
#include "text/Text.h"
#include "undo/LogEntry.h"
#include "undo/LogStream.h"

namespace tolvane {

namespace {
// Entries read between two looks at the events (some hundred kilobytes of log).
constexpr unsigned kEntriesPerEventPoint = 1024;
}  // namespace

int ReadLog(TRVXSeek& engine, std::string_view logPath) {
  engine.FixedRecList.Clear();
  StopFlag.store(false);
  if (!dos::FileExists(logPath)) RaiseUserError("Error! Log File \"%s\" does not exist.", {logPath});
  // The log is read a piece at a time, under a shared lock: no run writes to it while Undo holds
  // it open. Only the places of the entries with a fix are kept.
  dos::TFile file(dos::FileOpen(logPath, dos::TOpenMode::Read));
  if (!file) dos::RaiseFileError(logPath);
  WaitForLogLock(file.Get(), logPath, dos::TLockMode::Shared);
  TLogStream log(file.Get());
  TFindRec record;
  unsigned sinceEvents = 0;
  // A log refused part-way keeps nothing.
  struct TClearUnlessSealed {
    TFixedRecList& list;
    bool sealed = false;
    ~TClearUnlessSealed() {
      if (!sealed) list.Clear();
    }
  } guard{engine.FixedRecList};
  for (;;) {
    const std::uint64_t start = log.Mark();
    const std::optional<std::string> path = ReadLogEntry(log, record, logPath);
    if (!path) break;
    if (record.HasRepl) engine.FixedRecList.Add(TFixedRecList::KeyOf(UpperCase(*path)), start);
    if (++sinceEvents == kEntriesPerEventPoint) {
      sinceEvents = 0;
      ProcessMessages();
      if (StopFlag.load()) return 0;
    }
  }
  if (log.Failed()) dos::RaiseFileError(logPath);
  engine.FixedRecList.Seal(std::move(file), logPath);
  guard.sealed = true;
  return static_cast<int>(engine.FixedRecList.size());
}

}  // namespace tolvane
