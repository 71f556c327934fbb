#pragma once
// The DOS view of the host file system: DOS paths (drive letter, backslashes) mapped onto host
// folders through the drive table, resolved case-insensitively, and the file operations the
// program needs, all through one place so that tests can make a chosen operation fail.
//
// Every function takes a DOS path ("C:\DEMO\GAME.EXE"; relative paths are taken against the
// current directory; "/" is accepted as a separator too). Failures are reported by return value;
// LastErrorText() and LastErrorCode() say why (they are kept per thread).
//
// Only regular files and directories are visible: a symbolic link or a special file (FIFO,
// socket, device) is never listed, entered, opened or replaced. A DOS path longer than 255
// characters is refused ("Path too long") rather than opened under a shorter name.
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SkippedEntries.h"

namespace tolvane::dos {

// Attribute bits of a directory entry.
inline constexpr std::uint8_t faReadOnly = 0x01;
inline constexpr std::uint8_t faHidden = 0x02;
inline constexpr std::uint8_t faSysFile = 0x04;
inline constexpr std::uint8_t faVolumeID = 0x08;
inline constexpr std::uint8_t faDirectory = 0x10;
inline constexpr std::uint8_t faArchive = 0x20;
inline constexpr std::uint8_t faAnyFile = 0x3F;

// One directory entry. Name has no directory part; Time is the packed DOS date (high 16 bits)
// and time (low 16 bits) of the last write, local time clamped to 1980..2107. The host fields
// let the entry's exact mode and time be put back.
struct TFileEntry {
  std::string Name;
  std::uint8_t Attr = 0;
  std::uint32_t Time = 0;
  std::int64_t Size = 0;
  mode_t HostMode = 0;
  timespec HostTime{};
};

// ---- paths -------------------------------------------------------------------------------

// The absolute form of a DOS path: drive letter in capitals, backslashes, "." and ".." removed
// (".." above a root stays at the root), relative paths taken against the current directory of
// the current drive (the root of any other drive). The case of the names is kept; a root is
// "C:\", any other directory has no trailing backslash.
std::string ExpandPath(std::string_view path);

// The current drive and directory ("C:\" at start, or the DOS path of the host's working
// directory when the drive table reaches it).
std::string CurrentDir();
// False (nothing changes) when the directory does not exist.
bool SetCurrentDir(std::string_view path);

// The host path a DOS path resolves to, component by component: an exact host name wins,
// otherwise the first case-insensitive match in name order; a component that does not exist
// keeps the given case. Empty when the drive is not mapped, when a component passes through a
// symbolic link or special file, or when the path is longer than 255 characters.
std::optional<std::string> HostPathOf(std::string_view dosPath);

// The DOS path of a host path, through the drive whose folder is its longest prefix.
std::optional<std::string> DosPathOf(std::string_view hostPath);

// ---- the drive table ---------------------------------------------------------------------

// Drive letter -> host folder. Default: C: is the folder that holds the program's folder, Z: is
// "/". A "drives.ini" in the program folder ("C=/home/me/dosbox/c" lines) and --drive options
// change it.
void ResetDrives(std::string_view programHostDir);
void MapDrive(char letter, std::string_view hostDir);
// The same, saying where the mapping comes from (shown by "tolvane drives").
void MapDrive(char letter, std::string_view hostDir, std::string_view origin);
// Takes the letter out of the table (a mapping made for one step, such as a trial's copy).
void UnmapDrive(char letter);
// Where a letter's mapping comes from: "the host root", "drives.ini line 3", "--drive", ...
std::string DriveOrigin(char letter);
// Reads drive lines ("X=DIR"; blank lines, "[section]" lines and lines starting with ";" or "#"
// are skipped; a relative DIR is taken against the file's folder) from a host file. A missing
// file is no error. False with LastErrorText() naming the line when one is malformed or names a
// folder that does not exist; the lines before it stay mapped.
bool LoadDrivesIni(std::string_view hostFile);
// The drives of a DOSBox configuration: each "mount X PATH" and "imgmount X IMAGE" line of its
// [autoexec] section (DOSBox's quoting and options, "~" the home folder, a relative path taken
// against the file's folder), in order; a CD image is left out. False with LastErrorText() naming
// the line when a folder or image does not exist; the lines before it stay mapped.
bool LoadDosboxConf(std::string_view hostFile);
// The user's own DOSBox configuration when one exists (it is read only when asked for).
std::optional<std::string> DefaultDosboxConf();
// "C=DIR" as given on the command line (a relative DIR is taken against the working
// directory); false when malformed or when DIR is not an existing folder.
bool MapDriveOption(std::string_view mapping);
std::optional<std::string> DriveFolder(char letter);
// A drive may be a FAT disk image instead of a folder ("C=hdd.img", "C=hdd.img:2" for its second
// partition, a fixed VHD too): its files are taken out of the image at its first use, with the
// names, dates and attributes of their directory entries, and what a run changed is written back
// by CommitImages. DriveImage says which image a letter is ("hdd.img, partition 2"); nullopt for
// a folder. DriveFolder of an image is the folder holding its files (nullopt, with the reason,
// when the image cannot be read or its FAT is damaged).
std::optional<std::string> DriveImage(char letter);
// Writes what the run changed on image drives into their images, each replaced whole by a new
// image or left as it was. False, with LastErrorText() naming each image left as it was and why
// (one that could not be read at all is named too: the run found no files there).
bool CommitImages();

// The DOS path of the running program ("C:\TOLVANE\TOLVANE"), through the drive table.
std::string ProgramPath();
// The host folder of the running program (/proc/self/exe's folder, or as set by tests).
std::string ProgramHostDir();
// Tests: pretend the program is this host file (the drive table is not changed).
void SetProgramHostPath(std::string_view hostFile);

// ---- names and attributes ----------------------------------------------------------------

bool FileExists(std::string_view path);       // a regular file
bool DirectoryExists(std::string_view path);  // a directory (a drive root too)
// The entry's attribute bits, or -1 when it does not exist.
int FileGetAttr(std::string_view path);
// Sets read-only on or off (other bits are derived from the host and cannot be set): on takes
// every write permission away, off gives the owner write permission.
bool FileSetAttr(std::string_view path, std::uint8_t attr);
// Puts back the exact host mode the entry was listed with.
bool FileRestoreAttr(std::string_view path, const TFileEntry& entry);
bool DeleteFile(std::string_view path);
// Renames a regular file, replacing a regular target atomically (both on the same drive folder).
bool RenameFile(std::string_view source, std::string_view target);
bool CreateDir(std::string_view path);
// The entry of one file or directory.
std::optional<TFileEntry> FileEntry(std::string_view path);
// True when this user may make a new entry in the directory (it exists and takes writes); false
// with the host's reason in LastErrorCode() otherwise (EACCES, EROFS, ENOENT ...).
bool CanCreateIn(std::string_view directory);
// True when both paths name one existing entry (the same device and inode), however spelt.
bool SameFile(std::string_view a, std::string_view b);

// The entries of a directory matching a DOS wildcard mask ("*.*" matches every name; "?" one
// character; compared in capitals), in name order. Directories are listed only when attrs holds
// faDirectory; "." and ".." never; hidden entries only when attrs holds faHidden. Symbolic links,
// special files, names a DOS path cannot carry and entries whose DOS path would be longer than
// 255 characters are never listed (a TSkipCount of SkippedEntries.h counts them). The last
// component of the path is the mask ("C:\DEMO\*.*"). An empty list with LastErrorCode() 0 means
// nothing matched; otherwise the directory could not be read.
std::vector<TFileEntry> FindFiles(std::string_view dirAndMask, std::uint8_t attrs);
// What FindFiles lists in directory (with or without its closing backslash) for every name that
// matches takes, in one listing: a walk for several masks at once lists each directory once. A
// left-out entry counts only where matches takes its name, as it would for one of the masks.
std::vector<TFileEntry> FindFilesMatching(std::string_view directory,
                                          const std::function<bool(std::string_view name)>& matches,
                                          std::uint8_t attrs);
// The visible directories in a directory (the path, with or without its closing backslash), in
// name order, hidden ones left out: what FindFiles(directory\*.*, faDirectory) lists, without
// its files.
std::vector<TFileEntry> FindDirectories(std::string_view directory);
// What FindDirectories lists of a folder, found while its files were listed, and the entries that
// listing leaves out, for the caller to count (NoteSkipped) when it takes the directories: in the
// order a listing of the directories after the files would count them.
struct TDirectoriesFound {
  std::vector<TFileEntry> Entries;
  std::vector<TSkippedEntry> LeftOut;
};
// FindFiles, and in the same reading of the folder what FindDirectories lists of it.
std::vector<TFileEntry> FindFilesAndDirectories(std::string_view dirAndMask, std::uint8_t attrs,
                                                TDirectoriesFound& directories);
// True when the name matches the DOS wildcard mask (compared in capitals; "X.*" and "X." also
// match names without an extension).
bool MatchesMask(std::string_view mask, std::string_view name);
// MatchesMask with the mask looked at once, for a listing that tests every name against it.
class TNameMask {
 public:
  explicit TNameMask(std::string_view mask);
  bool Matches(std::string_view name) const;

 private:
  std::string mask_;  // in capitals
  bool everyName_;    // "*", "*.*": no name is tested
};

// ---- handles -----------------------------------------------------------------------------

using THandle = int;
inline constexpr THandle kNoHandle = -1;
enum class TOpenMode { Read, ReadWrite };

// Opens an existing regular file. A file "in use" (a running program: ETXTBSY, or one the user
// may not write) fails to open for ReadWrite; so does a read-only one, for every user (root too).
THandle FileOpen(std::string_view path, TOpenMode mode);
// FileOpen for reading, with the file's size as the status of the opened handle gave it (-1 when
// the open failed): for a reader that stops at a short read that reaches it.
THandle FileOpenRead(std::string_view path, std::int64_t& sizeAtOpen);
// Opens an existing regular file for reading and writing after taking off its read-only mark,
// both through one handle: the mark comes off the very file that is then opened, also when a
// folder on its path is swapped for a link in between (a second lookup of the path would find
// the link refused, and the file left writable). `readOnlyTaken` says whether the mark came off;
// when the open fails after that, the file is left writable for the caller to decide.
THandle FileOpenTakingReadOnly(std::string_view path, bool& readOnlyTaken);
// Creates (or truncates) a regular file for reading and writing; a read-only one is refused.
THandle FileCreate(std::string_view path);
// Creates a regular file that does not exist yet, for reading and writing; fails (EEXIST) when
// anything of that name is there, also one that another run made a moment ago. Counts as a create.
THandle FileCreateNew(std::string_view path, mode_t mode = 0666);
// FileCreateNew for a side file that is being filled: it is made with the owner's write
// permission alone and locked while it is open. A finished copy takes its file's time and mode
// (which changes its change time alone) before the lock goes with the close.
THandle FileCreateUnfinished(std::string_view path);
// Removes the file when it is sure to be such a copy that a killed run left: a regular file of
// that mode that nothing but writes changed since it was made, shorter than fullSize (the size
// of the file it copies), and no run holding its lock. False when it is anything else or could
// not be removed; nothing else is ever removed.
bool RemoveUnfinished(std::string_view path, std::int64_t fullSize);
enum class TSeekOrigin { Begin, Current, End };
// The new position, or -1.
std::int64_t FileSeek(THandle h, std::int64_t offset, TSeekOrigin origin);
// Bytes read (0 at the end), or -1.
std::int64_t FileRead(THandle h, void* buffer, std::int64_t count);
// One read of at most count bytes (repeated only when interrupted before any byte): fewer bytes
// than asked at the end of the file, 0 after it, -1 on an error. For a reader that reads on until
// it gets 0, with one system call per piece.
std::int64_t FileReadSome(THandle h, void* buffer, std::int64_t count);
// Bytes written (all of them), or -1 when the write failed.
std::int64_t FileWrite(THandle h, const void* buffer, std::int64_t count);
// Cuts the file to size bytes and moves the position there (an output file takes back the part
// of a line or entry that a failed write left).
bool FileTruncate(THandle h, std::int64_t size);
// Sets the last-write time through the handle: the exact host time of an entry, or a packed DOS
// date and time.
bool FileSetTime(THandle h, const TFileEntry& entry);
bool FileSetDosTime(THandle h, std::uint32_t packed);
// FileRestoreAttr through an open handle: the mode goes to the file that was written, also when a
// folder on its path was swapped for a link since.
bool FileRestoreAttr(THandle h, const TFileEntry& entry);
void FileClose(THandle h);
// Waits until the file's bytes are on the disk.
bool FileSync(THandle h);

// An advisory lock on the open file, held by this open until it is closed, that other runs (and
// other opens in this one) respect. False (EWOULDBLOCK) when another holds it; never waits.
enum class TLockMode { Shared, Exclusive };
bool FileTryLock(THandle h, TLockMode mode);
// An existing folder opened for reading (its handle takes FileTryLock): a lock that stands for
// all a run writes in and below it, with no file of its own. kNoHandle when it cannot be opened.
THandle FolderOpen(std::string_view path);
// True when the path still names the file the handle is open on (not removed or replaced since).
bool IsFileAt(THandle h, std::string_view path);

// The very file a handle is open on (a scan's, opened for reading), opened again for reading and
// writing, its read-only mark taken off first (through the handle) when takeReadOnly: no path is
// looked up, so a file that took the path's place since is never the one written. `readOnlyTaken`
// says whether the mark came off; when the open fails after that, the file is left writable for
// the caller to decide. Counts as an open.
THandle FileReopenWritable(THandle h, bool takeReadOnly, bool& readOnlyTaken);

// What tells whether an open file changed: the file itself, its size, its last-write time and its
// change time (which any write, mode change or time change moves on).
struct TFileState {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::int64_t Size = 0;
  timespec Modified{};
  timespec Changed{};
  bool operator==(const TFileState& other) const;
};
std::optional<TFileState> HandleState(THandle h);
// The same for the file a path names (nothing when it is not a regular file).
std::optional<TFileState> PathState(std::string_view path);
// FileReadAt (read at a position without moving the handle) is in platform/FileAt.h.

// Why the last operation failed, as a short text ("File not found", "Access denied", ...).
std::string LastErrorText();
// The host errno of the last failure (ETXTBSY marks a file in use).
int LastErrorCode();
// Raises EInOutError "<path>: <LastErrorText()>".
[[noreturn]] void RaiseFileError(std::string_view path);

// Packs a host time into the DOS form (local time, clamped to 1980..2107), and back.
std::uint32_t PackDosTime(const timespec& time);
timespec UnpackDosTime(std::uint32_t packed);

// ---- fault injection (tests only) --------------------------------------------------------

enum class TFaultOp { Open, Create, Read, Write };
// Makes the nth next operation of the kind fail (1 = the next one) with the given errno; the
// failing call does nothing else. Every call of the kind counts, also one that would fail anyway.
// With kFaultKill the process ends at that call as if killed (SIGKILL), before it does anything.
inline constexpr int kFaultKill = -1;
void InjectFault(TFaultOp op, int nth, int error);
void ClearFaults();
// True while an injected fault has not yet been hit (a sweep over every operation of a run
// knows by this that it has passed the run's last one).
bool FaultPending();

}  // namespace tolvane::dos
