#include "fixlog/OutputSlot.h"

#include <algorithm>
#include <cerrno>

#include "text/Errors.h"
#include "text/Text.h"
#include "text/TextFile.h"

namespace tolvane {

namespace {
constexpr mode_t kPrivateMode = 0600;
}

TOutputSlot LogSlot;
TOutputSlot BatchSlot;

namespace {

// True when all the lines (each with its CR LF) went out. A write that fails may have put part of
// them in the file; that part is taken back, so that the next line (maybe of a later run) starts
// a line.
bool WriteWhole(TOutputSlot& slot, std::string_view lines) {
  const auto length = static_cast<std::int64_t>(lines.size());
  const std::int64_t start = OutputEnd(slot);
  if (dos::FileWrite(slot.Handle, lines.data(), length) != length) {
    TakeBackTo(slot, start);
    return false;
  }
  if (start >= 0) slot.End = start + length;
  slot.Written = true;
  return true;
}

}  // namespace

std::string OutputLine(std::string_view text, std::size_t longest) {
  constexpr std::size_t kLineEnd = 2;
  return WithCrLf(text.substr(0, std::min(text.size(), longest - kLineEnd)));
}

void OpenOutput(TOutputSlot& slot, std::string_view path) {
  CloseOutput(slot);
  // Never emptied on the way: another run may have created it a moment ago and be writing to it.
  // Made for this user alone: the log holds bytes of the files it describes.
  slot.Handle =
      dos::FileExists(path) ? dos::FileOpen(path, dos::TOpenMode::ReadWrite) : dos::FileCreateNew(path, kPrivateMode);
  if (slot.Handle == dos::kNoHandle && dos::LastErrorCode() == EEXIST)
    slot.Handle = dos::FileOpen(path, dos::TOpenMode::ReadWrite);
  slot.Path = std::string(path);
  slot.Written = false;
  slot.End = slot.Handle != dos::kNoHandle ? dos::FileSeek(slot.Handle, 0, dos::TSeekOrigin::End) : -1;
}

void CloseOutput(TOutputSlot& slot) {
  if (slot.Handle != dos::kNoHandle) dos::FileClose(slot.Handle);
  slot.Handle = dos::kNoHandle;
  slot.Written = false;
  slot.End = -1;
}

std::int64_t OutputEnd(const TOutputSlot& slot) {
  return slot.End >= 0 ? slot.End : dos::FileSeek(slot.Handle, 0, dos::TSeekOrigin::Current);
}

void TakeBackTo(TOutputSlot& slot, std::int64_t end) {
  if (end < 0) return;
  // A failed cut leaves the file's end unknown: later lines ask the file again.
  slot.End = dos::FileTruncate(slot.Handle, end) ? end : -1;
}

void WriteLine(TOutputSlot& slot, std::string_view text) {
  if (!WriteWhole(slot, OutputLine(text))) RaiseUserError("File \"%s\" write error", {slot.Path});
}

void WriteLineFmt(TOutputSlot& slot, std::string_view format, std::initializer_list<FormatArg> args) {
  if (!WriteWhole(slot, OutputLine(Format(format, args)))) RaiseUserError("Log File %s write error", {slot.Path});
}

void WriteLines(TOutputSlot& slot, std::initializer_list<std::string_view> lines, std::size_t longest) {
  std::string text;
  for (const std::string_view line : lines) text += OutputLine(line, longest);
  if (!WriteWhole(slot, text)) RaiseUserError("Log File %s write error", {slot.Path});
}

}  // namespace tolvane
