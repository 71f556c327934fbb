#pragma once
// The fix step of a Fix run: the question at each instance, the preparation of a file before its
// first fix (read-only bit, the indirect route through a copy, the backup), and the write of the
// replacement bytes. ScanFile calls AskFix, then PrepareForWrite, then sets Prepared, then
// WriteFix, each only when the one before it said yes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DosFs.h"

namespace tolvane {

struct TFileScan;
class TRVXSeek;

// Tags of the two side files that lie beside a file: its backup and its indirect copy.
inline constexpr std::string_view kBackupTag = "._2";
inline constexpr std::string_view kCopyTag = ".~2";
// A file is copied to a side file in pieces of this size.
inline constexpr int kCopyPieceSize = 2048;

// True to fix this instance. Asks through the host while AskIf is set; "Yes all" and "No All"
// set FixIf and clear AskIf for the rest of the run; a box closed otherwise answers no.
bool AskFix(std::string_view fileName, std::int64_t position, std::string_view found, TRVXSeek& seek);

// True when the file (or its indirect copy) is open for reading and writing and, with BackUpIf,
// backed up. Runs once per file: true at once when Prepared is set. May replace FileName and
// Handle (the indirect route). Raises TUserException when the user cancels the run.
bool PrepareForWrite(TFileScan& scan);

// The bytes a fix wrote: Length bytes at file offset Offset (Buffer[Offset - Base] on).
struct TChangedRange {
  std::int64_t Offset = 0;
  int Length = 0;
  bool operator==(const TChangedRange&) const = default;
};

// Writes the replacement of the hit at Buffer[hit] into Buffer and the file, counts it, and
// returns the range it changed. A short write raises TUserException "File %s write error.
// Search has been canceled.".
TChangedRange WriteFix(TFileScan& scan, int hit);

// True when the file the fix is about to go to is still the one the scan read: the same file at
// its path, with the found bytes and the fix within its end; before the file's first fix of the
// size and last-write time the scan started from, after it as the fix step left it (size, both
// times). Otherwise the file is marked Changed, its mode put back when no fix holds it,
// and the pane says "file \"%s\" changed since it was scanned, not fixed".
bool StillAsScanned(TFileScan& scan, int hit);
// After a write of the fix step: what the file is expected to be at the next fix.
void NoteOwnWrite(TFileScan& scan);

// Copies the source (from its start) into a new target file that carries the entry's time and
// attributes. False when the user chose Ignore after the copy could not be made; a copy that
// stopped short is removed, never left behind as if made. Cancel raises TUserException.
bool CopyTo(dos::THandle source, std::string_view sourceName, const dos::TFileEntry& entry, std::string_view target);

// The first free side-file name: the path's extension replaced by the tag and one suffix
// character "0".."9", "A".."Z". Empty when all 36 names exist.
std::string SideName(std::string_view path, std::string_view tag);

// The longest COPYFILE.BAT line that a DOS prompt runs whole.
inline constexpr std::size_t kBatchLineMax = 127;

// The batch line that puts the copy in place later: "COPY %s %s" with both paths as
// CopyFileArg gives them. Empty when a path cannot be made safe or the line would be longer
// than kBatchLineMax.
std::string CopyFileLine(std::string_view copy, std::string_view original);

// A path as it may stand in a COPYFILE.BAT line: unchanged when it holds only ordinary
// characters; in double quotes, with "%" doubled, when it holds a blank or a character the
// command interpreter treats specially; nothing when it cannot be made safe (a double quote,
// a control character, a wildcard, a switch character or a redirection: < > |).
std::optional<std::string> CopyFileArg(std::string_view path);

// A line CopyFileLine wrote, taken apart again: the copy and the file it goes over. Nothing for
// any other line.
struct TCopyLine {
  std::string Copy;
  std::string Original;
};
std::optional<TCopyLine> ParseCopyFileLine(std::string_view line);

}  // namespace tolvane
