#pragma once
// What the files of the DOS view share and nobody else needs.
#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DosFs.h"
#include "platform/SkippedEntries.h"

namespace tolvane::dos::image {
struct TImageVolume;
}

namespace tolvane::dos {
// Maps the letter to the FAT volume of a disk image (DriveTable.cpp).
void MapImageDrive(char letter, const image::TImageVolume& volume, std::string_view origin);
}  // namespace tolvane::dos

namespace tolvane::dos::detail {

// Records why the operation failed; returns false, or kNoHandle/-1 through the callers.
bool Fail(int error);
bool Fail(int error, std::string text);
void Succeed();

// True (and the error to report) when an injected fault hits this call.
bool TakeFault(TFaultOp op, int& error);
// Whether any injected fault waits for its call.
bool FaultsWaiting();

// A name a DOS path can carry: not empty, none of \ / : * ? " < > | and no control characters.
bool IsDosName(std::string_view name);
// A file DOS can name as a file: a DOS name that is no device (CON, NUL, AUX, PRN, COM1..9,
// LPT1..9, CLOCK$, with any extension), does not begin with a blank and has a stem (".EXE" has
// none; ".PROFILE.OLD" does). Folders keep the plain rule: a folder such as ".wine" is walked.
bool IsDosFileName(std::string_view name);

// Only regular files and directories exist for the DOS view.
inline bool IsVisibleType(mode_t mode) { return S_ISREG(mode) || S_ISDIR(mode); }

// lstat of a resolved host path; false with the error recorded when it does not exist or is not
// a regular file or directory.
bool StatVisible(const std::string& hostPath, struct stat& st);

// The attribute bits of a host entry with this name.
std::uint8_t AttrOf(std::string_view name, const struct stat& st);
TFileEntry EntryOf(std::string name, const struct stat& st);
// What EntryOf takes from the status, kept apart from the name (a listing that holds its names
// in one block of text keeps these beside them).
struct TEntryStatus {
  std::uint8_t Attr = 0;
  std::uint32_t Time = 0;
  std::int64_t Size = 0;
  mode_t HostMode = 0;
  timespec HostTime{};
};
TEntryStatus EntryStatusOf(std::string_view name, const struct stat& st);
// Gives the entry the status (its Name stays).
void SetEntryStatus(TFileEntry& entry, const TEntryStatus& status);

// The host path that spells every component of the DOS path exactly as given, below its drive
// folder; nullopt when the path has no such spelling (no component, a name DOS cannot carry, a
// path too long). When each component of it exists under that name, it is what HostPathOf gives.
std::optional<std::string> ExactSpelling(std::string_view dosPath);

// FileOpenRead without the fault seam: the exact spelling in one call, else the name-by-name
// resolution (which reports the errors).
THandle OpenForReading(std::string_view path, std::int64_t* size);
// Opens name in the folder held by dirFd for reading as FileOpenRead opens (no link followed, no
// FIFO waited on, only a regular file kept), with its size at the open when size is given.
THandle OpenReadingAt(int dirFd, const char* name, std::int64_t* size);

// Opens a resolved host path of the DOS path through a handle on its drive's folder, following
// no link below that folder, also not one swapped in after the path was resolved: openat2 with
// RESOLVE_BENEATH and RESOLVE_NO_SYMLINKS, or, on a kernel without it, each folder on the way and
// the last name opened with O_NOFOLLOW. The write side opens, creates and mode changes go this
// way. A descriptor, or -1 with errno set.
int OpenBeneath(std::string_view dosPath, const std::string& hostPath, int flags, mode_t mode = 0);

// The folder holding a resolved host path of the DOS path, opened (O_PATH) beneath its drive
// folder as OpenBeneath opens, and the entry's name in it: deletes and renames go through it, so a
// folder swapped for a link after the path was resolved takes nothing outside. -1 with errno set.
int OpenParentBeneath(std::string_view dosPath, const std::string& hostPath, std::string& name);
// unlinkat and renameat through those folders; false with errno set. A rename replaces a regular
// target atomically and refuses any other kind.
bool UnlinkBeneath(std::string_view dosPath, const std::string& hostPath);
bool RenameBeneath(std::string_view dosSource, const std::string& hostSource, std::string_view dosTarget,
                   const std::string& hostTarget);

// Tells the folder-name cache of the resolution that this program created the entry, so that the
// names it knows stay complete without reading the folder again.
void NoteCreated(const std::string& hostPath);

// The directory's host path when it exists as a directory. A drive folder counts through whatever
// it is mapped to; below it nothing is followed.
std::optional<std::string> ExistingDirectory(std::string_view path);

// Reports an entry a listing leaves out where the walk would have used it: one that is (or
// links to) a directory in a listing of directories, anything else in a listing of files. Only
// the few left-out entries pay for the look at a link's target.
struct TLeftOut {
  int dirFd;
  const std::string& hostDir;
  bool directories;
  bool directoriesOnly;
  std::vector<TSkippedEntry>* deferred = nullptr;  // kept there to be counted later, if given

  void Note(const char* name, TSkipReason reason) const;
};

// What a listing of dirAndMask lists: the DOS directory (a root with its backslash), the mask
// ("*.*" when none is given) and the length of an entry's DOS path before its name.
struct TListingTarget {
  std::string Directory;
  std::string Mask;
  std::size_t PathBase = 0;
};
TListingTarget ListingTarget(std::string_view dirAndMask);

// Whether a listing takes up an entry's name at all: neither "." nor "..", taken by matches (the
// mask), not hidden unless attrs ask for hidden entries, and a name DOS can carry (one it cannot
// is noted as left out; for anything but a folder, by the rule of file names: no device). Both
// listings of files ask it, so they agree on every name. type: the entry's d_type.
template <class TMatches>
bool TakesName(const char* name, unsigned char type, TMatches&& matches, std::uint8_t attrs, const TLeftOut& leftOut) {
  const std::string_view view = name;
  if (view == "." || view == ".." || !matches(view)) return false;
  if (view.front() == '.' && (attrs & faHidden) == 0) return false;
  if (type == DT_DIR ? !IsDosName(view) : !IsDosFileName(view)) {
    leftOut.Note(name, TSkipReason::DosName);
    return false;
  }
  return true;
}

// Sorts one entry of a folder being read (pathBase: the length of its DOS path with the closing
// backslash) into what FindDirectories lists of it: its directories, and the entries it leaves out.
void FindDirectoryEntry(int dirFd, const std::string& hostDir, std::size_t pathBase, const char* name,
                        unsigned char type, TDirectoriesFound& found);

// The last component of a host path ("" for "/").
std::string HostBaseName(const std::string& hostPath);

}  // namespace tolvane::dos::detail
