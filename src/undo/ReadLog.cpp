#include "undo/ReadLog.h"

#include <optional>
#include <string>

#include "engine/RVXSeek.h"
#include "platform/DosFs.h"
#include "text/Errors.h"
#include "text/Text.h"
#include "text/TextFile.h"
#include "undo/LogEntry.h"

namespace tolvane {

namespace {

constexpr std::int64_t kReadPiece = 64 * 1024;

// The log's bytes. It is closed again before any entry is looked at.
std::string ReadWholeFile(std::string_view path) {
  const dos::THandle handle = dos::FileOpen(path, dos::TOpenMode::Read);
  if (handle == dos::kNoHandle) dos::RaiseFileError(path);
  std::string contents;
  for (;;) {
    const std::size_t have = contents.size();
    contents.resize(have + kReadPiece);
    const std::int64_t got = dos::FileRead(handle, contents.data() + have, kReadPiece);
    if (got < 0) {
      const std::string why = dos::LastErrorText();
      dos::FileClose(handle);
      throw EInOutError(Format("%s: %s", {path, why}));
    }
    contents.resize(have + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  dos::FileClose(handle);
  return contents;
}

}  // namespace

int ReadLog(TRVXSeek& engine, std::string_view logPath) {
  if (!dos::FileExists(logPath)) RaiseUserError("Error! Log File \"%s\" does not exist.", {logPath});
  const std::string contents = ReadWholeFile(logPath);
  TextLineReader log(contents);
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
