/*
 * Reads a file into memory up to a cap, and replaces a file by filling a side file and renaming it
 * onto the target's path. Failures leave their reason in the last error, which the clean-up of the
 * side file puts back.
 */
#include "platform/WholeFile.h"

#include <cerrno>

#include "platform/DosInternal.h"
#include "platform/FileHandle.h"

namespace tolvane::dos {

namespace {

constexpr std::int64_t kReadPiece = 64 * 1024;

// Removes the side file without losing the reason the write failed.
void RemoveKeepingReason(std::string_view side) {
  const int error = LastErrorCode();
  const std::string text = LastErrorText();
  DeleteFile(side);
  detail::Fail(error, text);
}

}  // namespace

std::optional<std::string> ReadWholeFile(std::string_view path, std::int64_t cap) {
  std::int64_t size = -1;
  const TFile file(FileOpenRead(path, size));
  if (!file) return std::nullopt;
  const auto tooLarge = [cap] {
    detail::Fail(EFBIG, "larger than " + std::to_string(cap) + " bytes, the most read of it at once");
    return std::nullopt;
  };
  if (size > cap) return tooLarge();
  std::string contents;
  for (;;) {
    // Checked before each piece, so the text passes the cap by one piece at most: with a cap of
    // 100,000, full reads give 65,536, then 131,072, which is refused. Exactly cap bytes still
    // pass.
    if (static_cast<std::int64_t>(contents.size()) > cap) return tooLarge();  // it grew since
    const std::size_t have = contents.size();
    contents.resize(have + kReadPiece);
    const std::int64_t got = FileRead(file.Get(), contents.data() + have, kReadPiece);
    if (got < 0) return std::nullopt;
    // A short read only trims the unused tail; the loop ends at a read of 0 bytes.
    contents.resize(have + static_cast<std::size_t>(got));
    if (got == 0) return contents;
  }
}

TReplaceOutcome WriteBesideThenReplace(std::string_view path, std::string_view side,
                                       const std::function<bool(THandle)>& fill, const TFileEntry* keepMode) {
  TFile file(FileCreate(side));
  if (!file) return TReplaceOutcome::SideFailed;
  const bool filled = fill(file.Get());
  file.Reset();  // closed before it is renamed or removed
  if (!filled) {
    RemoveKeepingReason(side);
    return TReplaceOutcome::SideFailed;
  }
  // Done before the rename, so the new contents don't appear under path before this step.
  if (keepMode) FileRestoreAttr(side, *keepMode);
  if (!RenameFile(side, path)) {
    RemoveKeepingReason(side);
    return TReplaceOutcome::RenameFailed;
  }
  return TReplaceOutcome::Replaced;
}

}  // namespace tolvane::dos
