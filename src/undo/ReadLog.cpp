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

namespace tolvane {

namespace {

constexpr std::int64_t kReadPiece = 64 * 1024;

std::optional<std::string> ReadUnderLock(std::string_view logPath) {
  const dos::TFile file(dos::FileOpen(logPath, dos::TOpenMode::Read));
  if (!file) return std::nullopt;
  WaitForLogLock(file.Get(), logPath, dos::TLockMode::Shared);
  std::string contents;
  for (;;) {
    const std::size_t have = contents.size();
    contents.resize(have + kReadPiece);
    const std::int64_t got = dos::FileRead(file.Get(), contents.data() + have, kReadPiece);
    if (got < 0) return std::nullopt;
    contents.resize(have + static_cast<std::size_t>(got));
    if (got == 0) return contents;
  }
}

}  // namespace

int ReadLog(TRVXSeek& engine, std::string_view logPath) {
  if (!dos::FileExists(logPath)) RaiseUserError("Error! Log File \"%s\" does not exist.", {logPath});
  // The log is read whole and closed again before any entry is looked at; no run writes to it
  // meanwhile.
  const std::optional<std::string> contents = ReadUnderLock(logPath);
  if (!contents) dos::RaiseFileError(logPath);
  TextLineReader log(*contents);
  engine.FixedRecList.clear();
  // An entry without a replacement is dropped; its record is filled again by the next one.
  TFindRec record;
  while (std::optional<std::string> path = ReadLogEntry(log, record, logPath)) {
    if (!record.HasRepl) continue;
    engine.FixedRecList.push_back({UpperCase(*path), std::move(record), *path});
    record = TFindRec{};
  }
  return static_cast<int>(engine.FixedRecList.size());
}

}  // namespace tolvane
