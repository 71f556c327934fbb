#include "fixlog/ModeJournal.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "host/Feedback.h"
#include "platform/FileAt.h"
#include "platform/FileHandle.h"
#include "platform/WholeFile.h"
#include "text/Format.h"
#include "text/TextFile.h"

namespace tolvane {

TModeJournal RunJournal;

namespace {

// A journal of a few lines; anything far longer is no journal of ours and is left unread.
constexpr std::int64_t kJournalMax = 64 * 1024;
// A COPYFILE.BAT of a line a copy: far more than any run writes.
constexpr std::int64_t kBatchCap = 16 * 1024 * 1024;
// The line that ties the file noted before it to its COPY line; the tabs stand where no DOS path
// and no COPY line has one.
constexpr std::string_view kCopyMark = "COPYFILE\t";

struct TNoted {
  dos::TFileState state;
  dos::TFileEntry entry;
  std::string path;
};

std::optional<TNoted> ParseLine(std::string_view line) {
  TNoted noted;
  unsigned long long device = 0, inode = 0;
  unsigned mode = 0;
  long long seconds = 0, nanoseconds = 0;
  int consumed = 0;
  const std::string text(line);
  if (std::sscanf(text.c_str(), "%llu %llu %o %lld %lld %n", &device, &inode, &mode, &seconds, &nanoseconds,
                  &consumed) != 5 ||
      consumed <= 0 || static_cast<std::size_t>(consumed) >= text.size())
    return std::nullopt;
  noted.state.Device = device;
  noted.state.Inode = inode;
  noted.entry.HostMode = static_cast<mode_t>(mode);
  noted.entry.HostTime = {static_cast<time_t>(seconds), static_cast<long>(nanoseconds)};
  noted.path = text.substr(static_cast<std::size_t>(consumed));
  return noted;
}

struct TCopyMark {
  std::string batch;  // the batch file's DOS path
  std::string line;   // the COPY line that puts the copy in place of the file
};

std::optional<TCopyMark> ParseCopyMark(std::string_view line) {
  if (!line.starts_with(kCopyMark)) return std::nullopt;
  line.remove_prefix(kCopyMark.size());
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos || tab == 0 || tab + 1 == line.size()) return std::nullopt;
  return TCopyMark{std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))};
}

// True when the batch file holds the line. A batch file there that cannot be read counts as
// holding it: a file left writable loses only its mark, one left read-only under its COPY line
// never takes the fix.
bool BatchHolds(const TCopyMark& mark) {
  if (!dos::FileExists(mark.batch)) return false;
  const std::optional<std::string> contents = dos::ReadWholeFile(mark.batch, kBatchCap);
  if (!contents) return true;
  for (const std::string& line : SplitTextLines(*contents))
    if (line == mark.line) return true;
  return false;
}

std::string NoteLine(std::string_view path, const dos::TFileEntry& entry, const dos::TFileState& state) {
  char octal[16];
  std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(entry.HostMode & 07777));
  // Uncut: however long the path, the note keeps its line end.
  return Format("%d %d ", {static_cast<long long>(state.Device), static_cast<long long>(state.Inode)}) + octal +
         FormatUncut(" %d %d %s\r\n", {static_cast<long long>(entry.HostTime.tv_sec),
                                       static_cast<long long>(entry.HostTime.tv_nsec), path});
}

// Puts the noted mode and time back on the file, when its path still names the file noted. A file
// that a COPY line of the batch file is to replace keeps its write permission.
void PutBack(const TNoted& noted, bool keepWritable) {
  const dos::TFile file(dos::FileOpen(noted.path, dos::TOpenMode::Read));
  if (!file) return;
  const std::optional<dos::TFileState> now = dos::HandleState(file.Get());
  if (!now || now->Device != noted.state.Device || now->Inode != noted.state.Inode) return;
  dos::TFileEntry mode = noted.entry;
  if (keepWritable) mode.HostMode |= S_IWUSR;
  dos::FileRestoreAttr(file.Get(), mode);
  dos::FileSetTime(file.Get(), noted.entry);
  if (keepWritable)
    AddMessage(
        "Time of \"%s\" put back, the file kept writable for the COPY line of COPYFILE.BAT that replaces it "
        "(a run was stopped while it changed the file)",
        {noted.path});
  else
    AddMessage("Mode and time of \"%s\" put back (a run was stopped while it changed the file)", {noted.path});
}

}  // namespace

void TModeJournal::OpenAndRecover(std::string_view path) {
  Close();
  path_ = std::string(path);
  handle_ = dos::FileExists(path) ? dos::FileOpen(path, dos::TOpenMode::ReadWrite) : dos::FileCreateNew(path, 0600);
  if (handle_ == dos::kNoHandle && dos::LastErrorCode() == EEXIST)
    handle_ = dos::FileOpen(path, dos::TOpenMode::ReadWrite);
  if (handle_ == dos::kNoHandle) return;
  const std::int64_t size = dos::FileSeek(handle_, 0, dos::TSeekOrigin::End);
  if (size <= 0 || size > kJournalMax) return;
  std::string text(static_cast<std::size_t>(size), '\0');
  if (dos::FileReadAt(handle_, 0, text.data(), size) != size) return;
  // A line a kill cut short names no file whole (its file was not changed yet), and a copy mark
  // cut short means its COPY line never went out.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) break;
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<TNoted> noted = ParseLine(lines[i]);
    if (!noted) continue;
    const std::optional<TCopyMark> mark = i + 1 < lines.size() ? ParseCopyMark(lines[i + 1]) : std::nullopt;
    PutBack(*noted, mark && BatchHolds(*mark));
  }
  dos::FileTruncate(handle_, 0);
  end_ = 0;
}

void TModeJournal::Close() {
  if (handle_ != dos::kNoHandle) dos::FileClose(handle_);
  handle_ = dos::kNoHandle;
  noted_ = false;
  end_ = 0;
}

bool TModeJournal::Note(std::string_view path, const dos::TFileEntry& entry,
                        const std::optional<dos::TFileState>& state) {
  if (handle_ == dos::kNoHandle || !state) return false;
  if (noted_) Done();
  const std::string line = NoteLine(path, entry, *state);
  if (dos::FileSeek(handle_, 0, dos::TSeekOrigin::Begin) != 0 ||
      dos::FileWrite(handle_, line.data(), static_cast<std::int64_t>(line.size())) !=
          static_cast<std::int64_t>(line.size())) {
    dos::FileTruncate(handle_, 0);
    return false;
  }
  noted_ = true;
  end_ = static_cast<std::int64_t>(line.size());
  return true;
}

bool TModeJournal::NoteCopy(std::string_view batchPath, std::string_view batchLine, std::string_view copy,
                            const dos::TFileEntry& entry, const std::optional<dos::TFileState>& state) {
  if (handle_ == dos::kNoHandle || !noted_ || !state) return false;
  // Both lines in one write: the mark is whole before the COPY line can go out.
  const std::string lines = std::string(kCopyMark) + std::string(batchPath) + "\t" + std::string(batchLine) + "\r\n" +
                            NoteLine(copy, entry, *state);
  const auto size = static_cast<std::int64_t>(lines.size());
  if (dos::FileWriteAt(handle_, end_, lines.data(), size) != size) {
    dos::FileTruncate(handle_, end_);  // the file's own note stays
    return false;
  }
  end_ += size;
  return true;
}

void TModeJournal::Done() {
  if (!noted_ || handle_ == dos::kNoHandle) return;
  dos::FileTruncate(handle_, 0);
  noted_ = false;
  end_ = 0;
}

}  // namespace tolvane
