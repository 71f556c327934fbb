#include "fixlog/undo/LogEntry.h"

#include <algorithm>

#include "fixlog/undo/HexBytes.h"
#include "host/Feedback.h"
#include "text/Errors.h"
#include "text/Text.h"

namespace tolvane {

namespace {

constexpr std::string_view kHeadStart = "Find In ";
constexpr std::string_view kHeadAt = " at ";
constexpr std::string_view kHeadComma = ",";
constexpr std::string_view kReplMarker = "Repl With ";

// The dump lines that follow until an empty line (or, when stopAtMarker, a "Repl With " line),
// joined and cut at 255 like every text. stopLine is the line that ended them, if any.
std::string ReadDump(TextLineReader& log, bool stopAtMarker, std::optional<std::string>& stopLine) {
  std::string dump;
  stopLine.reset();
  while (!log.AtEnd()) {
    std::string line = log.ReadLine();
    if (line.empty() || (stopAtMarker && Pos(kReplMarker, line) > 0)) {
      stopLine = std::move(line);
      break;
    }
    dump = Cut255(dump + line);
  }
  return dump;
}

}  // namespace

std::optional<std::string> ReadLogEntry(TextLineReader& log, TFindRec& record, std::string_view logPath) {
  std::string head;
  do head = log.ReadLine();
  while (head.empty() && !log.AtEnd());
  // A head line with nothing after it holds no dump: the log ends there.
  if (log.AtEnd()) return std::nullopt;

  record.HasRepl = false;
  const std::size_t f = Pos(kHeadStart, head);
  const std::size_t a = Pos(kHeadAt, head);
  const std::size_t c = Pos(kHeadComma, head);
  if (f == 0 || a == 0 || c == 0 || f >= a || a >= c)
    RaiseUserError("Log File \"%s\" is invalid or has been modified. Files cannot be restored. Undo cancelled.",
                   {logPath});
  ShowStatus("%s", {head});

  // The head line is taken to begin with "Find In ": the path starts at its 9th character.
  const std::size_t pathStart = kHeadStart.size();
  std::string path = a - 1 > pathStart ? head.substr(pathStart, a - 1 - pathStart) : std::string();
  const std::size_t posStart = a - 1 + kHeadAt.size();
  record.FilePos = StrToInt(std::string_view(head).substr(posStart, c - 1 - posStart));

  std::optional<std::string> stopLine;
  record.OldBytes = HexToBytes(ReadDump(log, true, stopLine));
  record.NewBytes.clear();
  if (stopLine && Pos(kReplMarker, *stopLine) > 0) {
    record.HasRepl = true;
    record.NewBytes = HexToBytes(ReadDump(log, false, stopLine));
    DropCommonBeginning(record);
  }
  return path;
}

void DropCommonBeginning(TFindRec& record) {
  const std::size_t n = record.NewBytes.size();
  std::size_t same = 0;
  while (same + 1 < n && same < record.OldBytes.size() && record.OldBytes[same] == record.NewBytes[same]) ++same;
  record.NewBytes.erase(0, same);
  record.OldBytes.erase(0, std::min(same, record.OldBytes.size()));
  if (record.OldBytes.size() > record.NewBytes.size()) record.OldBytes.resize(record.NewBytes.size());
  record.FilePos += static_cast<std::int64_t>(same);
}

}  // namespace tolvane
