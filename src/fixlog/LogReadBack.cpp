#include "fixlog/LogReadBack.h"

#include <algorithm>

#include "fixlog/HeadLine.h"
#include "platform/FileHandle.h"
#include "text/Errors.h"
#include "text/Format.h"
#include "text/Text.h"

namespace tolvane {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::int64_t kPiece = 64 * 1024;
constexpr std::string_view kHeadStart = "Find In ";
constexpr std::string_view kReplMarker = "Repl With ";
constexpr std::size_t kShownStart = 40;

// True when Undo takes the line as a head line: the shape read from the right, or else the first
// "Find In ", " at " and comma in that order with a decimal number between the last two.
bool ReadsAsHead(const std::string& line) {
  if (SplitHeadLine(line)) return true;
  const std::size_t f = Pos(kHeadStart, line);
  const std::size_t a = Pos(" at ", line);
  const std::size_t c = Pos(",", line);
  if (f == 0 || a == 0 || c == 0 || f >= a || a >= c) return false;
  const std::size_t numberStart = a - 1 + 4;
  try {
    StrToInt(std::string_view(line).substr(numberStart, c - 1 - numberStart));
  } catch (const EConvertError&) {
    return false;
  }
  return true;
}

std::string Shown(const std::string& line) {
  std::string shown;
  for (const char c : line.substr(0, kShownStart)) shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return line.size() > kShownStart ? shown + "..." : shown;
}

// Undo's reading of entries, one line at a time.
class TEntryShape {
 public:
  // Nothing while the lines read back.
  std::optional<TLogFault> Take(const std::string& line, std::int64_t number, bool lastAndCut) {
    if (state_ != TState::Head) {
      if (line.empty()) {
        state_ = TState::Head;
        return std::nullopt;
      }
      if (state_ == TState::OldDump && Pos(kReplMarker, line) > 0) {
        state_ = TState::NewDump;
        return std::nullopt;
      }
      // A head line ends a dump and begins the next entry.
      if (Pos(kHeadStart, line) == 0) return std::nullopt;
      state_ = TState::Head;
    }
    if (line.empty()) return std::nullopt;
    state_ = TState::OldDump;
    // The start of a head line a killed run left: cut back before the run appends.
    if (lastAndCut && (line.starts_with(kHeadStart) || kHeadStart.starts_with(line))) return std::nullopt;
    if (ReadsAsHead(line)) return std::nullopt;
    return TLogFault{number, Format("\"%s\" is not the head line of an entry", {Shown(line)})};
  }

 private:
  enum class TState { Head, OldDump, NewDump };
  TState state_ = TState::Head;
};

}  // namespace

std::optional<TLogFault> FindLogFault(dos::THandle handle, std::int64_t end) {
  if (handle == dos::kNoHandle || end <= 0) return std::nullopt;
  TEntryShape shape;
  std::optional<TLogFault> fault;
  std::string line;
  std::int64_t number = 1;
  bool afterCr = false;  // a LF right after a CR belongs to that line end
  std::string piece(static_cast<std::size_t>(std::min(kPiece, end)), '\0');
  std::int64_t at = 0;
  if (dos::FileSeek(handle, 0, dos::TSeekOrigin::Begin) != 0) {
    fault = TLogFault{0, "it can not be read: " + dos::LastErrorText()};
  }
  while (!fault && at < end) {
    const std::int64_t want = std::min<std::int64_t>(static_cast<std::int64_t>(piece.size()), end - at);
    const std::int64_t got = dos::FileRead(handle, piece.data(), want);
    if (got <= 0) {
      fault =
          TLogFault{number, "it can not be read: " + (got < 0 ? dos::LastErrorText() : std::string("it ended early"))};
      break;
    }
    at += got;
    for (std::int64_t i = 0; i < got && !fault; ++i) {
      const char c = piece[static_cast<std::size_t>(i)];
      if (afterCr) {
        afterCr = false;
        if (c == '\n') continue;
      }
      if (c == kCtrlZ) {
        fault = TLogFault{number, "it holds an end-of-file mark (Ctrl-Z), and Undo reads nothing after it"};
      } else if (c == '\r') {
        fault = shape.Take(line, number, false);
        line.clear();
        ++number;
        afterCr = true;
      } else if (line.size() < kShortMax) {
        line += c;
      }
    }
  }
  // The last line without its line end: the run's first line follows it.
  if (!fault && !line.empty()) fault = shape.Take(line, number, true);
  dos::FileSeek(handle, end, dos::TSeekOrigin::Begin);
  return fault;
}

std::optional<TLogFault> FindLogFault(std::string_view path) {
  if (!dos::FileExists(path)) return std::nullopt;
  std::int64_t size = -1;
  const dos::TFile file(dos::FileOpenRead(path, size));
  if (!file) return TLogFault{0, "it can not be read: " + dos::LastErrorText()};
  return FindLogFault(file.Get(), size);
}

std::string LogFaultMessage(std::string_view shownPath, const TLogFault& fault) {
  const std::string where = fault.Line > 0 ? Format(" at line %d", {fault.Line}) : std::string();
  return Format(
      "Log File %s would not read back%s: %s. Nothing is added to it, as Undo could not restore what "
      "this run fixes; choose a new log name (--log NAME, or the log file in the options)",
      {shownPath, where, fault.Why});
}

}  // namespace tolvane
