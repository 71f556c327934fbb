// File handles: open, create, seek, read, write, set the last-write time, close. Every open,
// create, read and write passes the fault seam first.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>

#include "platform/DosInternal.h"
#include "platform/FileAt.h"
#include "platform/FileHandle.h"

namespace tolvane::dos {

namespace {

THandle FailHandle(int error) {
  detail::Fail(error);
  return kNoHandle;
}

std::int64_t FailCount(int error) {
  detail::Fail(error);
  return -1;
}

// The descriptor of a fresh open is kept only when it is a regular file. O_NONBLOCK means nothing
// for a regular file's reads; it comes off a handle that may write.
THandle KeepRegular(int fd, bool writes, std::int64_t* size = nullptr) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    close(fd);
    return FailHandle(error);
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return FailHandle(S_ISDIR(st.st_mode) ? EISDIR : ELOOP);
  }
  // F_SETFL changes only the status flags, of which the open set none but O_NONBLOCK.
  if (writes) fcntl(fd, F_SETFL, 0);
  if (size != nullptr) *size = st.st_size;
  detail::Succeed();
  return fd;
}

// O_NOFOLLOW and O_NONBLOCK: a link or FIFO swapped in after the check is neither followed nor
// waited on; the descriptor is then checked to be a regular file.
constexpr int kOpenGuards = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

THandle OpenRegular(const std::string& host, int flags, mode_t mode = 0, std::int64_t* size = nullptr) {
  const int fd = open(host.c_str(), flags | kOpenGuards, mode);
  if (fd < 0) return FailHandle(errno);
  return KeepRegular(fd, (flags & O_ACCMODE) != O_RDONLY, size);
}

// For writing: nothing below the drive folder is followed.
THandle OpenRegularBeneath(std::string_view dosPath, const std::string& host, int flags, mode_t mode = 0) {
  const int fd = detail::OpenBeneath(dosPath, host, flags | kOpenGuards, mode);
  if (fd < 0) return FailHandle(errno);
  if (flags & O_CREAT) detail::NoteCreated(host);
  return KeepRegular(fd, (flags & O_ACCMODE) != O_RDONLY);
}

// Without openat2: the folders on the way one by one, none of them a link, then the last name.
int OpenStepByStep(int dir, const std::string& rest, int flags, mode_t mode) {
  int at = dup(dir);
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = rest.find('/', start);
    const std::string name = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (slash == std::string::npos) {
      const int fd = openat(at, name.c_str(), flags | O_NOFOLLOW, mode);
      const int error = errno;
      close(at);
      errno = error;
      return fd;
    }
    const int next = openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    close(at);
    if (next < 0) {
      errno = error;
      return -1;
    }
    at = next;
    start = slash + 1;
  }
}

// Reading a file by the exact spelling of its path, in one call that refuses a link anywhere on
// the way: when it opens, every component exists under the name given, which is what the
// name-by-name resolution would have chosen. nullopt when it does not open (another case, a link,
// a missing name, a drive folder reached through a link, a kernel without openat2): the
// resolution then decides, with its own errors.
std::optional<THandle> OpenExactSpelling(std::string_view path, std::int64_t* size) {
  static std::atomic<bool> available{true};
  if (!available.load(std::memory_order_relaxed)) return std::nullopt;
  const auto host = detail::ExactSpelling(path);
  if (!host) return std::nullopt;
  open_how how{};
  how.flags = O_RDONLY | kOpenGuards;
  how.resolve = RESOLVE_NO_SYMLINKS;
  const long fd = syscall(SYS_openat2, AT_FDCWD, host->c_str(), &how, sizeof how);
  if (fd < 0) {
    if (errno == ENOSYS || errno == EPERM) available.store(false, std::memory_order_relaxed);
    return std::nullopt;
  }
  return KeepRegular(static_cast<int>(fd), false, size);
}

// A read-only entry is never opened for writing, also not by root, as DOS refuses it: the
// attribute has to come off first, the same for every user.
bool ReadOnlyEntry(const std::string& host) {
  struct stat st;
  return lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

}  // namespace

namespace detail {

int OpenBeneath(std::string_view dosPath, const std::string& hostPath, int flags, mode_t mode) {
  static std::atomic<bool> available{true};
  const std::string full = ExpandPath(dosPath);
  const std::optional<std::string> folder = DriveFolder(full[0]);
  const bool below = folder && hostPath.size() > folder->size() && hostPath.compare(0, folder->size(), *folder) == 0 &&
                     (folder->back() == '/' || hostPath[folder->size()] == '/');
  if (!below) {
    errno = EXDEV;
    return -1;
  }
  std::string rest = hostPath.substr(folder->size());
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  // The drive folder itself is the user's mapping and may be reached through a link.
  const int dir = open(folder->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  long fd = -1;
  if (available.load(std::memory_order_relaxed)) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC | O_NOFOLLOW);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    fd = syscall(SYS_openat2, dir, rest.c_str(), &how, sizeof how);
    if (fd < 0 && errno == ENOSYS) available.store(false, std::memory_order_relaxed);
  }
  if (!available.load(std::memory_order_relaxed)) fd = OpenStepByStep(dir, rest, flags | O_CLOEXEC, mode);
  const int error = errno;
  close(dir);
  errno = error;
  return static_cast<int>(fd);
}

int OpenParentBeneath(std::string_view dosPath, const std::string& hostPath, std::string& name) {
  const std::size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos || slash + 1 == hostPath.size()) {
    errno = EINVAL;
    return -1;
  }
  name = hostPath.substr(slash + 1);
  if (name == "." || name == "..") {
    errno = EINVAL;
    return -1;
  }
  const std::string parent = slash == 0 ? std::string("/") : hostPath.substr(0, slash);
  const std::optional<std::string> folder = DriveFolder(ExpandPath(dosPath)[0]);
  std::string root = folder.value_or(std::string());
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // The drive folder itself is the user's mapping and may be reached through a link.
  if (folder && parent == root) return open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return OpenBeneath(dosPath, parent, O_PATH | O_DIRECTORY);
}

bool UnlinkBeneath(std::string_view dosPath, const std::string& hostPath) {
  std::string name;
  const int dir = OpenParentBeneath(dosPath, hostPath, name);
  if (dir < 0) return false;
  const bool done = unlinkat(dir, name.c_str(), 0) == 0;
  const int error = errno;
  close(dir);
  errno = error;
  return done;
}

bool RenameBeneath(std::string_view dosSource, const std::string& hostSource, std::string_view dosTarget,
                   const std::string& hostTarget) {
  std::string fromName, toName;
  const int from = OpenParentBeneath(dosSource, hostSource, fromName);
  if (from < 0) return false;
  const int to = OpenParentBeneath(dosTarget, hostTarget, toName);
  if (to < 0) {
    const int error = errno;
    close(from);
    errno = error;
    return false;
  }
  struct stat st;
  bool done = false;
  if (fstatat(from, fromName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
  } else if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : ELOOP;
  } else if (fstatat(to, toName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : ELOOP;
  } else {
    done = renameat(from, fromName.c_str(), to, toName.c_str()) == 0;
  }
  const int error = errno;
  close(from);
  close(to);
  errno = error;
  return done;
}

}  // namespace detail

namespace {

THandle Open(std::string_view path, TOpenMode mode, std::int64_t* size) {
  int error = 0;
  if (detail::TakeFault(TFaultOp::Open, error)) return FailHandle(error);
  if (mode == TOpenMode::Read) return detail::OpenForReading(path, size);
  auto host = HostPathOf(path);
  if (!host) return kNoHandle;
  if (ReadOnlyEntry(*host)) return FailHandle(EACCES);
  return OpenRegularBeneath(path, *host, O_RDWR);
}

}  // namespace

namespace detail {

THandle OpenForReading(std::string_view path, std::int64_t* size) {
  if (const auto exact = OpenExactSpelling(path, size)) return *exact;
  auto host = HostPathOf(path);
  if (!host) return kNoHandle;
  return OpenRegular(*host, O_RDONLY, 0, size);
}

THandle OpenReadingAt(int dirFd, const char* name, std::int64_t* size) {
  const int fd = openat(dirFd, name, O_RDONLY | kOpenGuards);
  if (fd < 0) return FailHandle(errno);
  return KeepRegular(fd, false, size);
}

}  // namespace detail

THandle FileOpen(std::string_view path, TOpenMode mode) { return Open(path, mode, nullptr); }

THandle FileOpenRead(std::string_view path, std::int64_t& sizeAtOpen) {
  sizeAtOpen = -1;
  return Open(path, TOpenMode::Read, &sizeAtOpen);
}

THandle FileOpenTakingReadOnly(std::string_view path, bool& readOnlyTaken) {
  readOnlyTaken = false;
  auto host = HostPathOf(path);
  if (!host) return kNoHandle;
  const int entry = detail::OpenBeneath(path, *host, O_PATH | O_NOFOLLOW);
  if (entry < 0) return FailHandle(errno);
  const TFile held(entry);
  struct stat st;
  if (fstat(entry, &st) != 0) return FailHandle(errno);
  if (!S_ISREG(st.st_mode)) return FailHandle(S_ISDIR(st.st_mode) ? EISDIR : ELOOP);
  // A descriptor opened with O_PATH takes no fchmod and no read or write; its /proc name reaches
  // the same file for both, whatever became of the path since.
  const std::string self = "/proc/self/fd/" + std::to_string(entry);
  if (chmod(self.c_str(), (st.st_mode | S_IWUSR) & 07777) != 0) return FailHandle(errno);
  readOnlyTaken = true;
  int error = 0;
  if (detail::TakeFault(TFaultOp::Open, error)) return FailHandle(error);
  const int fd = open(self.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FailHandle(errno);
  return KeepRegular(fd, true);
}

THandle FileReopenWritable(THandle h, bool takeReadOnly, bool& readOnlyTaken) {
  readOnlyTaken = false;
  struct stat st;
  if (fstat(h, &st) != 0) return FailHandle(errno);
  if (!S_ISREG(st.st_mode)) return FailHandle(ELOOP);
  if (takeReadOnly) {
    if (fchmod(h, (st.st_mode | S_IWUSR) & 07777) != 0) return FailHandle(errno);
    readOnlyTaken = true;
  }
  int error = 0;
  if (detail::TakeFault(TFaultOp::Open, error)) return FailHandle(error);
  // The /proc name of a descriptor opens the file it is open on, not whatever the path names now.
  const std::string self = "/proc/self/fd/" + std::to_string(h);
  const int fd = open(self.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FailHandle(errno);
  return KeepRegular(fd, true);
}

bool TFileState::operator==(const TFileState& other) const {
  return Device == other.Device && Inode == other.Inode && Size == other.Size &&
         Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec &&
         Changed.tv_sec == other.Changed.tv_sec && Changed.tv_nsec == other.Changed.tv_nsec;
}

std::optional<TFileState> HandleState(THandle h) {
  struct stat st;
  if (fstat(h, &st) != 0) {
    detail::Fail(errno);
    return std::nullopt;
  }
  return TFileState{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), st.st_size,
                    st.st_mtim, st.st_ctim};
}

std::optional<TFileState> PathState(std::string_view path) {
  const auto host = HostPathOf(path);
  struct stat st;
  if (!host || !detail::StatVisible(*host, st)) return std::nullopt;
  if (!S_ISREG(st.st_mode)) {
    detail::Fail(EISDIR);
    return std::nullopt;
  }
  return TFileState{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), st.st_size,
                    st.st_mtim, st.st_ctim};
}

THandle FileCreate(std::string_view path) {
  int error = 0;
  if (detail::TakeFault(TFaultOp::Create, error)) return FailHandle(error);
  auto host = HostPathOf(path);
  if (!host) return kNoHandle;
  struct stat st;
  if (lstat(host->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return FailHandle(S_ISDIR(st.st_mode) ? EISDIR : ELOOP);
  if (ReadOnlyEntry(*host)) return FailHandle(EACCES);
  return OpenRegularBeneath(path, *host, O_RDWR | O_CREAT | O_TRUNC, 0666);
}

THandle FileCreateNew(std::string_view path, mode_t mode) {
  int error = 0;
  if (detail::TakeFault(TFaultOp::Create, error)) return FailHandle(error);
  auto host = HostPathOf(path);
  if (!host) return kNoHandle;
  return OpenRegularBeneath(path, *host, O_RDWR | O_CREAT | O_EXCL, mode);
}

namespace {
constexpr mode_t kUnfinishedMode = S_IWUSR;

// Only writes changed it since it was made: each sets the last-write and the change time to the
// same moment, while setting a time or a mode changes the change time alone.
bool OnlyWrittenTo(const struct stat& st) {
  return st.st_mtim.tv_sec == st.st_ctim.tv_sec && st.st_mtim.tv_nsec == st.st_ctim.tv_nsec;
}
}  // namespace

THandle FileCreateUnfinished(std::string_view path) {
  int error = 0;
  if (detail::TakeFault(TFaultOp::Create, error)) return FailHandle(error);
  auto host = HostPathOf(path);
  if (!host) return kNoHandle;
  const THandle h = OpenRegularBeneath(path, *host, O_RDWR | O_CREAT | O_EXCL, kUnfinishedMode);
  if (h == kNoHandle) return h;
  // Between the create and the lock, another run could have taken the new file for one a killed
  // run left: then the name is taken over again, as when another run took it first.
  if (flock(h, LOCK_EX | LOCK_NB) != 0 || !IsFileAt(h, path)) {
    close(h);
    return FailHandle(EEXIST);
  }
  detail::Succeed();
  return h;
}

bool RemoveUnfinished(std::string_view path, std::int64_t fullSize) {
  const auto host = HostPathOf(path);
  if (!host) return false;
  // Opened for writing (it takes no reading) without changing it; a link or FIFO is not opened.
  const int fd = detail::OpenBeneath(path, *host, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return detail::Fail(errno);
  struct stat st;
  bool removed = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) == kUnfinishedMode &&
                 OnlyWrittenTo(st) && st.st_size < fullSize && flock(fd, LOCK_EX | LOCK_NB) == 0;
  // Still the file looked at, removed while its lock is held here.
  if (removed) removed = IsFileAt(fd, path) && detail::UnlinkBeneath(path, *host);
  close(fd);
  if (!removed) return detail::Fail(ENOENT);
  detail::Succeed();
  return true;
}

std::int64_t FileSeek(THandle h, std::int64_t offset, TSeekOrigin origin) {
  const int whence = origin == TSeekOrigin::Begin ? SEEK_SET : origin == TSeekOrigin::Current ? SEEK_CUR : SEEK_END;
  const off_t position = lseek(h, static_cast<off_t>(offset), whence);
  if (position < 0) return FailCount(errno);
  detail::Succeed();
  return position;
}

std::int64_t FileReadSome(THandle h, void* buffer, std::int64_t count) {
  int error = 0;
  if (detail::TakeFault(TFaultOp::Read, error)) return FailCount(error);
  ssize_t got = 0;
  do got = read(h, buffer, static_cast<std::size_t>(count));
  while (got < 0 && errno == EINTR);
  if (got < 0) return FailCount(errno);
  detail::Succeed();
  return got;
}

std::int64_t FileRead(THandle h, void* buffer, std::int64_t count) {
  int error = 0;
  if (detail::TakeFault(TFaultOp::Read, error)) return FailCount(error);
  auto* bytes = static_cast<char*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t got = read(h, bytes + done, static_cast<std::size_t>(count - done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return FailCount(errno);
    if (got == 0) break;
    done += got;
  }
  detail::Succeed();
  return done;
}

std::int64_t FileReadAt(THandle h, std::int64_t position, void* buffer, std::int64_t count) {
  int error = 0;
  if (detail::TakeFault(TFaultOp::Read, error)) return FailCount(error);
  if (position < 0) return FailCount(EINVAL);
  auto* bytes = static_cast<char*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t got = pread(h, bytes + done, static_cast<std::size_t>(count - done), position + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return FailCount(errno);
    if (got == 0) break;
    done += got;
  }
  detail::Succeed();
  return done;
}

std::int64_t FileWriteAt(THandle h, std::int64_t position, const void* buffer, std::int64_t count) {
  int error = 0;
  if (detail::TakeFault(TFaultOp::Write, error)) return FailCount(error);
  if (position < 0) return FailCount(EINVAL);
  const auto* bytes = static_cast<const char*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t put = pwrite(h, bytes + done, static_cast<std::size_t>(count - done), position + done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return FailCount(errno);
    if (put == 0) return FailCount(ENOSPC);
    done += put;
  }
  detail::Succeed();
  return done;
}

std::int64_t FileWrite(THandle h, const void* buffer, std::int64_t count) {
  int error = 0;
  if (detail::TakeFault(TFaultOp::Write, error)) return FailCount(error);
  const auto* bytes = static_cast<const char*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t put = write(h, bytes + done, static_cast<std::size_t>(count - done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return FailCount(errno);
    if (put == 0) return FailCount(ENOSPC);
    done += put;
  }
  detail::Succeed();
  return done;
}

bool FileTruncate(THandle h, std::int64_t size) {
  if (size < 0) return detail::Fail(EINVAL);
  if (ftruncate(h, static_cast<off_t>(size)) != 0 || lseek(h, static_cast<off_t>(size), SEEK_SET) < 0)
    return detail::Fail(errno);
  detail::Succeed();
  return true;
}

bool FileSetTime(THandle h, const TFileEntry& entry) {
  const timespec times[2] = {{0, UTIME_OMIT}, entry.HostTime};
  if (futimens(h, times) != 0) return detail::Fail(errno);
  detail::Succeed();
  return true;
}

bool FileRestoreAttr(THandle h, const TFileEntry& entry) {
  if (fchmod(h, entry.HostMode & 07777) != 0) return detail::Fail(errno);
  detail::Succeed();
  return true;
}

bool FileSetDosTime(THandle h, std::uint32_t packed) {
  TFileEntry entry;
  entry.HostTime = UnpackDosTime(packed);
  return FileSetTime(h, entry);
}

bool FileSync(THandle h) {
  if (fsync(h) != 0) return detail::Fail(errno);
  detail::Succeed();
  return true;
}

void FileClose(THandle h) {
  if (h >= 0) close(h);
}

bool FileTryLock(THandle h, TLockMode mode) {
  const int operation = (mode == TLockMode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  while (flock(h, operation) != 0) {
    if (errno != EINTR) return detail::Fail(errno);
  }
  detail::Succeed();
  return true;
}

THandle FolderOpen(std::string_view path) {
  const std::optional<std::string> host = detail::ExistingDirectory(path);
  if (!host) return kNoHandle;
  const int fd = open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FailHandle(errno);
  detail::Succeed();
  return fd;
}

bool IsFileAt(THandle h, std::string_view path) {
  struct stat open, named;
  const auto host = HostPathOf(path);
  if (fstat(h, &open) != 0 || !host || lstat(host->c_str(), &named) != 0) return false;
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace tolvane::dos
