#include "engine/FixSideFile.h"

#include <cerrno>
#include <cstdint>

#include "engine/Fix.h"
#include "host/Host.h"
#include "platform/FileHandle.h"
#include "text/Errors.h"
#include "text/Format.h"

namespace tolvane {

namespace {

// Index where the extension of the path's file name begins (its last "."), or npos.
std::size_t ExtensionStart(std::string_view path) {
  const std::size_t nameStart = path.find_last_of("\\:");
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return dot;
  if (nameStart != std::string_view::npos && dot < nameStart) return std::string_view::npos;
  return dot;
}

char SuffixChar(int k) { return static_cast<char>(k < 10 ? '0' + k : 'A' + (k - 10)); }

// Copies the whole source into the open target. False at a failed seek or read, and at a write
// that takes fewer bytes than were read (a full disk).
bool CopyContents(dos::THandle source, dos::THandle target) {
  if (dos::FileSeek(source, 0, dos::TSeekOrigin::Begin) != 0) return false;
  std::uint8_t piece[kCopyPieceSize];
  for (;;) {
    const std::int64_t got = dos::FileRead(source, piece, kCopyPieceSize);
    if (got < 0) return false;
    if (got == 0) return true;
    if (dos::FileWrite(target, piece, got) != got) return false;
  }
}

// One attempt: the target created (never over a file that is there: another run may just have
// made it), filled and given the entry's time and exact mode. A target that could not be
// completed is removed, so no partial side file passes for a backup; until it is complete it
// carries the platform's unfinished marks, so that one a killed run left can be told apart.
bool TryCopy(dos::THandle source, const dos::TFileEntry& entry, std::string_view target) {
  dos::TFile out(dos::FileCreateUnfinished(target));
  if (!out) return false;
  const bool filled = CopyContents(source, out.Get()) && dos::FileSetTime(out.Get(), entry);
  out.Reset();  // closed before its mode is set or it is removed
  if (filled && dos::FileRestoreAttr(target, entry)) return true;
  dos::DeleteFile(target);
  return false;
}

// A copy that a killed run left unfinished under one of the names is removed: its name is free
// again, and the short file is not left beside a good backup. Only names up to the first free one
// can hold one, since each run takes the first free name.
void RemoveUnfinishedCopies(std::string_view sourceName, const dos::TFileEntry& entry, std::string_view tag) {
  const std::size_t dot = ExtensionStart(sourceName);
  const std::string stem(dot == std::string_view::npos ? sourceName : sourceName.substr(0, dot));
  for (int k = 0; k < 36; ++k) {
    const std::string candidate = stem + std::string(tag) + SuffixChar(k);
    if (dos::FileGetAttr(candidate) < 0 && dos::LastErrorCode() != ELOOP) return;
    dos::RemoveUnfinished(candidate, entry.Size);
  }
}

}  // namespace

std::string SideName(std::string_view path, std::string_view tag) {
  const std::size_t dot = ExtensionStart(path);
  const std::string stem(dot == std::string_view::npos ? path : path.substr(0, dot));
  for (int k = 0; k < 36; ++k) {
    std::string candidate = stem;
    candidate += tag;
    candidate += SuffixChar(k);
    // A directory of that name blocks the name as much as a file does, and so does a link or a
    // special file, which the DOS view does not show.
    if (dos::FileGetAttr(candidate) < 0 && dos::LastErrorCode() != ELOOP) return candidate;
  }
  return {};
}

bool RetryBackup(std::string_view sourceName, std::string_view target) {
  const TMsgButton answer = Host().MessageBox(
      TQuestionId::BackupWarning, TMsgKind::Warning,
      Format("Can not backup file %s to %s. Would you like to continue searching?", {sourceName, target}),
      TMsgButton::Cancel | TMsgButton::Retry | TMsgButton::Ignore);
  if (answer == TMsgButton::Retry) return true;
  if (answer == TMsgButton::Ignore) return false;
  RaiseUserError("File %s can not be backed-up. Search has been canceled.", {sourceName});
}

bool CopyTo(dos::THandle source, std::string_view sourceName, const dos::TFileEntry& entry, std::string_view target) {
  while (!TryCopy(source, entry, target)) {
    if (!RetryBackup(sourceName, target)) return false;
  }
  return true;
}

bool MakeSideFile(dos::THandle source, std::string_view sourceName, const dos::TFileEntry& entry, std::string_view tag,
                  std::string& name) {
  int taken = 0;
  RemoveUnfinishedCopies(sourceName, entry, tag);
  for (;;) {
    name = SideName(sourceName, tag);
    if (!name.empty()) {
      if (TryCopy(source, entry, name)) return true;
      // Taken since the name was chosen (by another run): the next free one.
      if (dos::LastErrorCode() == EEXIST && ++taken < 36) continue;
      if (!RetryBackup(sourceName, name)) return false;
      continue;
    }
    // All 36 names are taken: say which names, and look again after the user made room.
    const std::size_t dot = ExtensionStart(sourceName);
    std::string pattern(dot == std::string_view::npos ? sourceName : sourceName.substr(0, dot));
    pattern += tag;
    pattern += '?';
    if (!RetryBackup(sourceName, pattern)) return false;
  }
}

}  // namespace tolvane
