#include "fixlog/ModeJournal.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "host/Feedback.h"
#include "platform/FileAt.h"
#include "platform/FileHandle.h"
#include "text/Format.h"

namespace tolvane {

TModeJournal RunJournal;

namespace {

// A journal of a few lines; anything far longer is no journal of ours and is left unread.
constexpr std::int64_t kJournalMax = 64 * 1024;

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

// Puts the noted mode and time back on the file, when its path still names the file noted.
void PutBack(const TNoted& noted) {
  const dos::TFile file(dos::FileOpen(noted.path, dos::TOpenMode::Read));
  if (!file) return;
  const std::optional<dos::TFileState> now = dos::HandleState(file.Get());
  if (!now || now->Device != noted.state.Device || now->Inode != noted.state.Inode) return;
  dos::FileRestoreAttr(file.Get(), noted.entry);
  dos::FileSetTime(file.Get(), noted.entry);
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
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool whole = end != std::string::npos;
    if (!whole) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A line a kill cut short names no file whole: its file was not changed yet.
    if (whole)
      if (const std::optional<TNoted> noted = ParseLine(line)) PutBack(*noted);
    start = end + 1;
  }
  dos::FileTruncate(handle_, 0);
}

void TModeJournal::Close() {
  if (handle_ != dos::kNoHandle) dos::FileClose(handle_);
  handle_ = dos::kNoHandle;
  noted_ = false;
}

bool TModeJournal::Note(std::string_view path, const dos::TFileEntry& entry,
                        const std::optional<dos::TFileState>& state) {
  if (handle_ == dos::kNoHandle || !state) return false;
  if (noted_) Done();
  const std::string line =
      Format("%d %d ", {static_cast<long long>(state->Device), static_cast<long long>(state->Inode)}) +
      [&] {
        char octal[16];
        std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(entry.HostMode & 07777));
        return std::string(octal);
      }() +
      Format(" %d %d %s\r\n",
             {static_cast<long long>(entry.HostTime.tv_sec), static_cast<long long>(entry.HostTime.tv_nsec), path});
  if (dos::FileSeek(handle_, 0, dos::TSeekOrigin::Begin) != 0 ||
      dos::FileWrite(handle_, line.data(), static_cast<std::int64_t>(line.size())) !=
          static_cast<std::int64_t>(line.size())) {
    dos::FileTruncate(handle_, 0);
    return false;
  }
  noted_ = true;
  return true;
}

void TModeJournal::Done() {
  if (!noted_ || handle_ == dos::kNoHandle) return;
  dos::FileTruncate(handle_, 0);
  noted_ = false;
}

}  // namespace tolvane
