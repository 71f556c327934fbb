// Names and attributes: existence, attributes and their exact restoration, deletion, renaming,
// folders, and the directory search.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "platform/DosInternal.h"
#include "platform/SkippedEntries.h"
#include "platform/image/ImageDrive.h"
#include "text/Text.h"

namespace tolvane::dos {

namespace detail {

bool StatVisible(const std::string& hostPath, struct stat& st) {
  if (lstat(hostPath.c_str(), &st) != 0) return Fail(errno);
  if (!IsVisibleType(st.st_mode)) return Fail(ELOOP);
  return true;
}

std::uint8_t AttrOf(std::string_view name, const struct stat& st) {
  std::uint8_t attr = S_ISDIR(st.st_mode) ? faDirectory : faArchive;
  if ((st.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
  if (!name.empty() && name.front() == '.') attr |= faHidden;
  // A file or folder taken out of a disk image has the hidden, system and archive bits of its
  // directory entry (read-only is its mode, as for every file).
  if (image::AnyImageExtracted()) {
    const int fromImage = image::ImageEntryAttr(st.st_dev, st.st_ino);
    if (fromImage >= 0) {
      attr = static_cast<std::uint8_t>((attr & ~faArchive) | (fromImage & (faHidden | faSysFile | faArchive)));
      if (S_ISDIR(st.st_mode)) attr |= static_cast<std::uint8_t>(fromImage & faReadOnly);
    }
  }
  return attr;
}

TEntryStatus EntryStatusOf(std::string_view name, const struct stat& st) {
  TEntryStatus status;
  status.Attr = AttrOf(name, st);
  status.Time = PackDosTime(st.st_mtim);
  status.Size = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
  status.HostMode = st.st_mode;
  status.HostTime = st.st_mtim;
  return status;
}

void SetEntryStatus(TFileEntry& entry, const TEntryStatus& status) {
  entry.Attr = status.Attr;
  entry.Time = status.Time;
  entry.Size = status.Size;
  entry.HostMode = status.HostMode;
  entry.HostTime = status.HostTime;
}

TFileEntry EntryOf(std::string name, const struct stat& st) {
  TFileEntry entry;
  SetEntryStatus(entry, EntryStatusOf(name, st));
  entry.Name = std::move(name);
  return entry;
}

std::string HostBaseName(const std::string& hostPath) {
  const auto slash = hostPath.rfind('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

TListingTarget ListingTarget(std::string_view dirAndMask) {
  const std::string full = ExpandPath(dirAndMask);
  const auto cut = full.rfind('\\');
  TListingTarget target{full.substr(0, cut == 2 ? 3 : cut), full.substr(cut + 1)};
  if (target.Mask.empty()) target.Mask = "*.*";
  // The DOS path of an entry is the directory, a backslash unless it is a root, and the name.
  target.PathBase = target.Directory.size() + (target.Directory.size() == 3 ? 0 : 1);
  return target;
}

}  // namespace detail

namespace {

// The host path of an existing, visible entry, with its status.
std::optional<std::string> Existing(std::string_view path, struct stat& st) {
  auto host = HostPathOf(path);
  if (!host || !detail::StatVisible(*host, st)) return std::nullopt;
  return host;
}

// The mode of the entry the path names, through a handle opened beneath its drive folder: a link
// swapped in after the path was resolved is not followed, so no file outside gets the mode.
bool Chmod(std::string_view dosPath, const std::string& host, mode_t mode) {
  const int fd = detail::OpenBeneath(dosPath, host, O_PATH | O_NOFOLLOW);
  if (fd < 0) return detail::Fail(errno);
  struct stat st;
  bool done = fstat(fd, &st) == 0 && detail::IsVisibleType(st.st_mode);
  if (done) {
    // A descriptor opened with O_PATH takes no fchmod; its /proc name reaches the same entry.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    done = chmod(self.c_str(), mode & 07777) == 0;
  } else {
    errno = ELOOP;
  }
  const int error = errno;
  close(fd);
  if (!done) return detail::Fail(error);
  detail::Succeed();
  return true;
}

}  // namespace

bool FileExists(std::string_view path) {
  struct stat st;
  return Existing(path, st) && S_ISREG(st.st_mode);
}

int FileGetAttr(std::string_view path) {
  struct stat st;
  auto host = Existing(path, st);
  if (!host) return -1;
  return detail::AttrOf(detail::HostBaseName(*host), st);
}

bool FileSetAttr(std::string_view path, std::uint8_t attr) {
  struct stat st;
  auto host = Existing(path, st);
  if (!host) return false;
  mode_t mode = st.st_mode;
  if (attr & faReadOnly)
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else
    mode |= S_IWUSR;
  return Chmod(path, *host, mode);
}

bool FileRestoreAttr(std::string_view path, const TFileEntry& entry) {
  struct stat st;
  auto host = Existing(path, st);
  return host && Chmod(path, *host, entry.HostMode);
}

bool DeleteFile(std::string_view path) {
  struct stat st;
  auto host = Existing(path, st);
  if (!host) return false;
  if (S_ISDIR(st.st_mode)) return detail::Fail(EISDIR);
  if (!detail::UnlinkBeneath(path, *host)) return detail::Fail(errno);
  detail::Succeed();
  return true;
}

bool RenameFile(std::string_view source, std::string_view target) {
  struct stat st;
  auto from = Existing(source, st);
  if (!from) return false;
  if (!S_ISREG(st.st_mode)) return detail::Fail(EISDIR);
  auto to = HostPathOf(target);
  if (!to) return false;
  if (!detail::RenameBeneath(source, *from, target, *to)) return detail::Fail(errno);
  detail::NoteCreated(*to);
  detail::Succeed();
  return true;
}

bool CreateDir(std::string_view path) {
  auto host = HostPathOf(path);
  if (!host) return false;
  if (mkdir(host->c_str(), 0777) != 0) return detail::Fail(errno);
  detail::NoteCreated(*host);
  detail::Succeed();
  return true;
}

std::optional<TFileEntry> FileEntry(std::string_view path) {
  struct stat st;
  auto host = Existing(path, st);
  if (!host) return std::nullopt;
  detail::Succeed();
  return detail::EntryOf(ExpandPath(path).size() == 3 ? "" : detail::HostBaseName(*host), st);
}

bool CanCreateIn(std::string_view directory) {
  detail::Succeed();
  const std::optional<std::string> host = detail::ExistingDirectory(directory);
  if (!host) return detail::Fail(LastErrorCode() != 0 ? LastErrorCode() : ENOTDIR);
  // The effective user's rights, as the create itself would meet them.
  if (faccessat(AT_FDCWD, host->c_str(), W_OK | X_OK, AT_EACCESS) != 0) return detail::Fail(errno);
  detail::Succeed();
  return true;
}

bool SameFile(std::string_view a, std::string_view b) {
  struct stat first;
  struct stat second;
  return Existing(a, first) && Existing(b, second) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

namespace detail {

std::optional<std::string> ExistingDirectory(std::string_view path) {
  struct stat st;
  auto host = HostPathOf(path);
  if (!host) return std::nullopt;
  const bool isDirectory = ExpandPath(path).size() == 3 ? stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode)
                                                        : detail::StatVisible(*host, st) && S_ISDIR(st.st_mode);
  if (!isDirectory) return std::nullopt;
  return host;
}

void TLeftOut::Note(const char* name, TSkipReason reason) const {
  if (!CountingSkipped()) return;
  struct stat st;
  const bool directory = fstatat(dirFd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
  if (directory ? !directories : directoriesOnly) return;
  std::string hostPath = hostDir + (hostDir.ends_with('/') ? "" : "/") + name;
  if (deferred != nullptr)
    deferred->push_back({reason, std::move(hostPath)});
  else
    NoteSkipped(reason, std::move(hostPath));
}

void FindDirectoryEntry(int dirFd, const std::string& hostDir, std::size_t pathBase, const char* name,
                        unsigned char type, TDirectoriesFound& found) {
  // As ListEntries lists "*.*" with faDirectory alone: no hidden entry, directories only.
  const std::string_view view = name;
  // A regular file is no directory, and leaving it out counts nothing in a listing of directories.
  if (view.empty() || view.front() == '.' || type == DT_REG) return;
  const TLeftOut leftOut{dirFd, hostDir, true, true, &found.LeftOut};
  if (!IsDosName(view)) {
    leftOut.Note(name, TSkipReason::DosName);
    return;
  }
  if (type != DT_UNKNOWN && type != DT_DIR) {
    if (type != DT_REG) leftOut.Note(name, type == DT_LNK ? TSkipReason::Link : TSkipReason::Special);
    return;
  }
  struct stat st;
  if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!IsVisibleType(st.st_mode)) {
    leftOut.Note(name, S_ISLNK(st.st_mode) ? TSkipReason::Link : TSkipReason::Special);
    return;
  }
  if (!S_ISDIR(st.st_mode)) return;
  if (pathBase + view.size() > kShortMax) {
    leftOut.Note(name, TSkipReason::LongPath);
    return;
  }
  found.Entries.push_back(EntryOf(std::string(view), st));
}

}  // namespace detail

namespace {

// The listing behind FindFiles and FindDirectories. The entry type the directory reports spares
// the status call of every entry that cannot be listed (links, special files, directories when
// none are asked for, files when only directories are); an unknown type is always looked at.
// With matches, a name is listed when matches takes it instead of when it matches the mask.
// With alsoDirectories, the same reading of the folder also finds what FindDirectories lists.
std::vector<TFileEntry> ListEntries(std::string_view dirAndMask, std::uint8_t attrs, bool directoriesOnly,
                                    const std::function<bool(std::string_view)>* matches = nullptr,
                                    TDirectoriesFound* alsoDirectories = nullptr) {
  std::vector<TFileEntry> found;
  const detail::TListingTarget target = detail::ListingTarget(dirAndMask);
  detail::Succeed();
  const auto host = detail::ExistingDirectory(target.Directory);
  if (!host) {
    if (LastErrorCode() == 0) detail::Fail(ENOTDIR);
    return found;
  }
  DIR* dir = opendir(host->c_str());
  if (!dir) {
    detail::Fail(errno);
    return found;
  }
  const bool directories = (attrs & faDirectory) != 0;
  const TNameMask nameMask(target.Mask);
  const auto taken = [&](std::string_view name) { return matches ? (*matches)(name) : nameMask.Matches(name); };
  const detail::TLeftOut leftOut{dirfd(dir), *host, directories, directoriesOnly};
  const std::size_t pathBase = target.PathBase;
  while (const dirent* item = readdir(dir)) {
    const std::string_view name = item->d_name;
    if (alsoDirectories != nullptr)
      detail::FindDirectoryEntry(dirfd(dir), *host, pathBase, item->d_name, item->d_type, *alsoDirectories);
    if (!detail::TakesName(item->d_name, item->d_type, taken, attrs, leftOut)) continue;
    const unsigned char type = item->d_type;
    if (type != DT_UNKNOWN) {
      const bool listable = type == DT_DIR ? directories : type == DT_REG && !directoriesOnly;
      if (!listable) {
        if (type != DT_DIR && type != DT_REG)
          leftOut.Note(item->d_name, type == DT_LNK ? TSkipReason::Link : TSkipReason::Special);
        continue;
      }
    }
    struct stat st;
    if (fstatat(dirfd(dir), item->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!detail::IsVisibleType(st.st_mode)) {
      leftOut.Note(item->d_name, S_ISLNK(st.st_mode) ? TSkipReason::Link : TSkipReason::Special);
      continue;
    }
    if (S_ISDIR(st.st_mode) ? !directories : directoriesOnly) continue;
    // Listed, it could be neither opened nor entered: a DOS path is refused beyond 255 characters.
    if (pathBase + name.size() > kShortMax) {
      leftOut.Note(item->d_name, TSkipReason::LongPath);
      continue;
    }
    found.push_back(detail::EntryOf(std::string(name), st));
  }
  closedir(dir);
  const auto byName = [](const TFileEntry& a, const TFileEntry& b) { return a.Name < b.Name; };
  std::sort(found.begin(), found.end(), byName);
  if (alsoDirectories != nullptr) std::sort(alsoDirectories->Entries.begin(), alsoDirectories->Entries.end(), byName);
  detail::Succeed();
  return found;
}

}  // namespace

bool DirectoryExists(std::string_view path) { return detail::ExistingDirectory(path).has_value(); }

std::vector<TFileEntry> FindFiles(std::string_view dirAndMask, std::uint8_t attrs) {
  return ListEntries(dirAndMask, attrs, false);
}

std::vector<TFileEntry> FindFilesAndDirectories(std::string_view dirAndMask, std::uint8_t attrs,
                                                TDirectoriesFound& directories) {
  directories = {};
  return ListEntries(dirAndMask, attrs, false, nullptr, &directories);
}

std::vector<TFileEntry> FindFilesMatching(std::string_view directory,
                                          const std::function<bool(std::string_view name)>& matches,
                                          std::uint8_t attrs) {
  std::string dirAndMask(directory);
  if (dirAndMask.empty() || dirAndMask.back() != '\\') dirAndMask += '\\';
  return ListEntries(dirAndMask + "*.*", attrs, false, &matches);
}

std::vector<TFileEntry> FindDirectories(std::string_view directory) {
  std::string dirAndMask(directory);
  if (dirAndMask.empty() || dirAndMask.back() != '\\') dirAndMask += '\\';
  return ListEntries(dirAndMask + "*.*", faDirectory, true);
}

}  // namespace tolvane::dos
