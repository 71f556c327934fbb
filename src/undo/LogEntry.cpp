#include "undo/LogEntry.h"

#include <algorithm>
#include <cstdint>

#include "fixlog/HeadLine.h"
#include "host/Feedback.h"
#include "text/Errors.h"
#include "text/Text.h"
#include "undo/HexBytes.h"

namespace tolvane {

namespace {

constexpr std::string_view kHeadStart = "Find In ";
constexpr std::string_view kHeadAt = " at ";
constexpr std::string_view kHeadComma = ",";
constexpr std::string_view kReplMarker = "Repl With ";

// How a dump ended.
enum class TDumpEnd { EmptyLine, Marker, NextHead, LogEnd };

// The dump lines that follow until an empty line (or, when stopAtMarker, a "Repl With " line),
// joined and cut at 255 like every text. A head line ends the dump too and stays unread: it
// begins the next entry, and a dump line never holds "Find In " (so an entry cut short by a
// killed run never takes in the next one's lines).
template <typename Reader>
std::string ReadDump(Reader& log, bool stopAtMarker, TDumpEnd& end) {
  std::string dump;
  end = TDumpEnd::LogEnd;
  while (!log.AtEnd()) {
    const auto beforeLine = log.Mark();
    std::string line = log.ReadLine();
    if (line.empty()) {
      end = TDumpEnd::EmptyLine;
      break;
    }
    if (stopAtMarker && Pos(kReplMarker, line) > 0) {
      end = TDumpEnd::Marker;
      break;
    }
    if (Pos(kHeadStart, line) > 0) {
      log.Reset(beforeLine);
      end = TDumpEnd::NextHead;
      break;
    }
    dump = Cut255(dump + line);
  }
  return dump;
}

}  // namespace

template <typename Reader>
std::optional<std::string> ReadEntry(Reader& log, TFindRec& record, std::string_view logPath, bool showHead) {
  std::string head;
  do head = log.ReadLine();
  while (head.empty() && !log.AtEnd());
  // A head line with nothing after it holds no dump: the log ends there.
  if (log.AtEnd()) return std::nullopt;

  record.HasRepl = false;
  std::string path;
  if (std::optional<THeadParts> parts = SplitHeadLine(head)) {
    // Taken from the right: a path with a comma or " at " in it comes back whole.
    if (showHead) ShowStatus("%s", {head});
    path = std::move(parts->Path);
    record.FilePos = parts->Position;
  } else {
    // Any other line is held to the first " at " and the first comma.
    const std::size_t f = Pos(kHeadStart, head);
    const std::size_t a = Pos(kHeadAt, head);
    const std::size_t c = Pos(kHeadComma, head);
    if (f == 0 || a == 0 || c == 0 || f >= a || a >= c)
      RaiseUserError("Log File \"%s\" is invalid or has been modified. Files cannot be restored. Undo cancelled.",
                     {logPath});
    if (showHead) ShowStatus("%s", {head});
    // The head line is taken to begin with "Find In ": the path starts at its 9th character.
    const std::size_t pathStart = kHeadStart.size();
    if (a - 1 > pathStart) path = head.substr(pathStart, a - 1 - pathStart);
    const std::size_t posStart = a - 1 + kHeadAt.size();
    record.FilePos = StrToInt(std::string_view(head).substr(posStart, c - 1 - posStart));
  }

  TDumpEnd end;
  record.OldBytes = HexToBytes(ReadDump(log, true, end));
  record.NewBytes.clear();
  if (end == TDumpEnd::Marker) {
    record.NewBytes = HexToBytes(ReadDump(log, false, end));
    // An after-dump that the next head line cut short is not the whole fix: its fix was never
    // written, and a part of it could match a later fix of the same place.
    record.HasRepl = end != TDumpEnd::NextHead;
    if (record.HasRepl) DropCommonBeginning(record);
  }
  return path;
}

std::optional<std::string> ReadLogEntry(TextLineReader& log, TFindRec& record, std::string_view logPath) {
  return ReadEntry(log, record, logPath, true);
}

std::optional<std::string> ReadLogEntry(TLogStream& log, TFindRec& record, std::string_view logPath, bool showHead) {
  return ReadEntry(log, record, logPath, showHead);
}

void DropCommonBeginning(TFindRec& record) {
  const std::size_t n = record.NewBytes.size();
  std::size_t same = 0;
  while (same + 1 < n && same < record.OldBytes.size() && record.OldBytes[same] == record.NewBytes[same]) ++same;
  record.NewBytes.erase(0, same);
  record.OldBytes.erase(0, std::min(same, record.OldBytes.size()));
  if (record.OldBytes.size() > record.NewBytes.size()) record.OldBytes.resize(record.NewBytes.size());
  // A hand-edited position near the largest number stays there: no file reaches it.
  const auto step = static_cast<std::int64_t>(same);
  record.FilePos = record.FilePos > INT64_MAX - step ? INT64_MAX : record.FilePos + step;
}

}  // namespace tolvane
