// File handles: open, create, seek, read, write, set the last-write time, close. Every open,
// create, read and write passes the fault seam first.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/DosInternal.h"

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

// O_NOFOLLOW and O_NONBLOCK: a link or FIFO swapped in after the check is neither followed nor
// waited on; the descriptor is then checked to be a regular file.
THandle OpenRegular(const std::string& host, int flags, mode_t mode = 0) {
  const int fd = open(host.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
  if (fd < 0) return FailHandle(errno);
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
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  detail::Succeed();
  return fd;
}

// A read-only entry is never opened for writing, also not by root, as DOS refuses it: the
// attribute has to come off first, the same for every user.
bool ReadOnlyEntry(const std::string& host) {
  struct stat st;
  return lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

}  // namespace

THandle FileOpen(std::string_view path, TOpenMode mode) {
  int error = 0;
  if (detail::TakeFault(TFaultOp::Open, error)) return FailHandle(error);
  auto host = HostPathOf(path);
  if (!host) return kNoHandle;
  if (mode == TOpenMode::ReadWrite && ReadOnlyEntry(*host)) return FailHandle(EACCES);
  return OpenRegular(*host, mode == TOpenMode::Read ? O_RDONLY : O_RDWR);
}

THandle FileCreate(std::string_view path) {
  int error = 0;
  if (detail::TakeFault(TFaultOp::Create, error)) return FailHandle(error);
  auto host = HostPathOf(path);
  if (!host) return kNoHandle;
  struct stat st;
  if (lstat(host->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return FailHandle(S_ISDIR(st.st_mode) ? EISDIR : ELOOP);
  if (ReadOnlyEntry(*host)) return FailHandle(EACCES);
  return OpenRegular(*host, O_RDWR | O_CREAT | O_TRUNC, 0666);
}

std::int64_t FileSeek(THandle h, std::int64_t offset, TSeekOrigin origin) {
  const int whence = origin == TSeekOrigin::Begin ? SEEK_SET : origin == TSeekOrigin::Current ? SEEK_CUR : SEEK_END;
  const off_t position = lseek(h, static_cast<off_t>(offset), whence);
  if (position < 0) return FailCount(errno);
  detail::Succeed();
  return position;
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

bool FileSetDosTime(THandle h, std::uint32_t packed) {
  TFileEntry entry;
  entry.HostTime = UnpackDosTime(packed);
  return FileSetTime(h, entry);
}

void FileClose(THandle h) {
  if (h >= 0) close(h);
}

}  // namespace tolvane::dos
