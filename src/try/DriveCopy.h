#pragma once
// Every run works on copies of the drives, never on the user's folders: a program tried on
// 2003-01-02 may write its files, and runs of several dates go on at once. A small drive is
// copied whole; of a large one only the folders the run needs (the program's, the current one).
// Only regular files and folders are copied, as the DOS view of the host shows them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::trial {

// A drive is copied whole for each run up to this much.
inline constexpr std::uint64_t kWholeDriveBytes = 32u << 20;
inline constexpr std::uint64_t kWholeDriveEntries = 4000;
// The folders a run needs are copied up to this much; more is refused.
inline constexpr std::uint64_t kNeededFolderBytes = 256u << 20;

struct TDriveCopy {
  char Letter = 'C';
  std::string Source;                // the drive's host folder
  bool Whole = true;                 // the whole drive is copied
  std::vector<std::string> Folders;  // otherwise these folders, relative to the drive's folder, each with
                                     // everything below it ("" is the whole drive)
};

// The bytes of the regular files below the folder, or nothing when they are more than
// maxBytes or there are more than maxEntries entries (the count stops there).
std::optional<std::uint64_t> TreeSize(const std::string& folder, std::uint64_t maxBytes, std::uint64_t maxEntries);

// Copies the drive (from the folder given, the drive's own or an earlier copy of it) into
// target, which is made. Files keep their modification time and mode; folders get the owner's
// rights so the copy can be removed. The folder leaveOut (the try's own, which may lie on a drive)
// is not copied. Raises a user error when a copy fails.
void CopyDrive(const TDriveCopy& drive, const std::string& from, const std::string& target,
               const std::string& leaveOut);

// Removes a folder and everything below it; no error when it is gone already.
void RemoveTree(const std::string& folder);

// The host path of a DOS path's rest ("DEMO\OUT.TXT") below a folder, each name matched as DOS
// does (an exact name first, then one that differs only in case); nothing when a name is missing.
std::optional<std::string> FindBelow(const std::string& folder, const std::string& dosRest);

}  // namespace tolvane::trial
