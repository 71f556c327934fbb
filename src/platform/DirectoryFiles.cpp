#include "platform/DirectoryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/DosInternal.h"
#include "text/Text.h"

namespace tolvane::dos {

struct TDirectoryFiles::TListed {
  std::uint32_t NameAt = 0;
  std::uint32_t NameLength = 0;
  std::uint64_t Head = 0;  // NameHead of the name
  bool Complete = false;   // the entry was taken at the listing
  bool Passed = false;     // use passes it
  bool Gone = false;       // not there any more when Take came to open it
  detail::TEntryStatus Status;
};

namespace {

// A listing of files: links to folders are no file it would have used.
detail::TLeftOut LeftOut(int dirFd, const std::string& hostDir) { return {dirFd, hostDir, false, false}; }

// The first eight bytes of a name as one number, the first byte highest, zeros after a shorter
// name: two names compare as their heads do unless those are equal (a name holds no zero byte).
std::uint64_t NameHead(std::string_view name) {
  unsigned char bytes[8] = {};
  std::memcpy(bytes, name.data(), std::min<std::size_t>(name.size(), sizeof bytes));
  std::uint64_t head = 0;
  for (const unsigned char byte : bytes) head = head << 8 | byte;
  return head;
}

// The order of std::string's operator< (bytes unsigned, a name before the longer names it begins),
// from the heads; the bytes after the eighth only where those are equal.
bool NameBefore(std::uint64_t headA, std::string_view a, std::uint64_t headB, std::string_view b) {
  if (headA != headB) return headA < headB;
  // Equal heads: a name of up to eight bytes is the other one's beginning (or the same name).
  if (a.size() <= 8 || b.size() <= 8) return a.size() < b.size();
  return a.substr(8) < b.substr(8);
}

}  // namespace

TDirectoryFiles::TDirectoryFiles(std::string_view directory, std::string_view mask, std::uint8_t attrs,
                                 const std::function<TFileUse(std::string_view name)>& use,
                                 TDirectoriesFound* alsoDirectories) {
  if (alsoDirectories != nullptr) *alsoDirectories = {};
  const detail::TListingTarget target = detail::ListingTarget(std::string(directory) + std::string(mask));
  const std::string& dosDir = target.Directory;
  detail::Succeed();
  auto host = detail::ExistingDirectory(dosDir);
  if (!host) {
    if (LastErrorCode() == 0) detail::Fail(ENOTDIR);
    return;
  }
  hostDir_ = std::move(*host);
  // The drive folder is the user's mapping and may be reached through a link; below it the folder
  // is opened as the write side opens, so a folder swapped for a link since is not followed.
  const int fd = dosDir.size() == 3 ? open(hostDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                    : detail::OpenBeneath(dosDir, hostDir_, O_RDONLY | O_DIRECTORY);
  if (fd < 0) {
    detail::Fail(errno);
    return;
  }
  DIR* dir = fdopendir(fd);
  if (!dir) {
    detail::Fail(errno);
    close(fd);
    return;
  }
  // The listing reads the folder through a handle of its own: dirFd_ stays for the opens.
  dirFd_ = dup(fd);
  const detail::TLeftOut leftOut = LeftOut(fd, hostDir_);
  const std::size_t pathBase = target.PathBase;
  const TNameMask nameMask(target.Mask);
  const auto taken = [&nameMask](std::string_view name) { return nameMask.Matches(name); };
  while (const dirent* item = readdir(dir)) {
    const std::string_view name = item->d_name;
    if (alsoDirectories != nullptr)
      detail::FindDirectoryEntry(fd, hostDir_, pathBase, item->d_name, item->d_type, *alsoDirectories);
    if (!detail::TakesName(item->d_name, item->d_type, taken, attrs, leftOut)) continue;
    const unsigned char type = item->d_type;
    if (type != DT_UNKNOWN && type != DT_REG) {
      if (type != DT_DIR) leftOut.Note(item->d_name, type == DT_LNK ? TSkipReason::Link : TSkipReason::Special);
      continue;
    }
    TListed file;
    if (type == DT_REG) {
      // Listed, it could not be opened: a DOS path is refused beyond 255 characters.
      if (pathBase + name.size() > kShortMax) {
        leftOut.Note(item->d_name, TSkipReason::LongPath);
        continue;
      }
      const TFileUse wanted = use(name);
      file.Passed = wanted == TFileUse::Pass;
      if (wanted == TFileUse::ListNow && !CompleteByName(file, name, fd, pathBase)) continue;
    } else if (!CompleteByName(file, name, fd, pathBase)) {
      continue;  // an unknown type: the status call decides, as in a listing
    } else {
      file.Passed = use(name) == TFileUse::Pass;
    }
    file.NameAt = static_cast<std::uint32_t>(names_.size());
    file.NameLength = static_cast<std::uint32_t>(name.size());
    file.Head = NameHead(name);
    names_.append(name.data(), name.size() + 1);  // with its NUL
    files_.push_back(file);
  }
  closedir(dir);
  if (dirFd_ < 0) {
    detail::Fail(errno);
    files_.clear();
    names_.clear();
    if (alsoDirectories != nullptr) *alsoDirectories = {};
    return;
  }
  std::sort(files_.begin(), files_.end(),
            [this](const TListed& a, const TListed& b) { return NameBefore(a.Head, NameOf(a), b.Head, NameOf(b)); });
  if (alsoDirectories != nullptr)
    std::sort(alsoDirectories->Entries.begin(), alsoDirectories->Entries.end(),
              [](const TFileEntry& a, const TFileEntry& b) { return a.Name < b.Name; });
  detail::Succeed();
}

TDirectoryFiles::~TDirectoryFiles() {
  if (dirFd_ >= 0) close(dirFd_);
}

std::size_t TDirectoryFiles::Count() const { return files_.size(); }

bool TDirectoryFiles::Gone(std::size_t k) const { return files_[k].Gone; }

std::string_view TDirectoryFiles::Name(std::size_t k) const { return NameOf(files_[k]); }

std::string_view TDirectoryFiles::NameOf(const TListed& file) const {
  return std::string_view(names_.data() + file.NameAt, file.NameLength);
}

bool TDirectoryFiles::CompleteByName(TListed& file, std::string_view name, int dirFd, std::size_t pathBase) {
  struct stat st;
  if (fstatat(dirFd, name.data(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  const detail::TLeftOut leftOut = LeftOut(dirFd, hostDir_);
  if (!detail::IsVisibleType(st.st_mode)) {
    leftOut.Note(name.data(), S_ISLNK(st.st_mode) ? TSkipReason::Link : TSkipReason::Special);
    return false;
  }
  if (S_ISDIR(st.st_mode)) return false;
  if (pathBase + name.size() > kShortMax) {
    leftOut.Note(name.data(), TSkipReason::LongPath);
    return false;
  }
  file.Status = detail::EntryStatusOf(name, st);
  file.Complete = true;
  return true;
}

bool TDirectoryFiles::Take(std::size_t k, TFileEntry& entry, std::optional<THandle>& opened) {
  TListed& file = files_[k];
  opened.reset();
  if (file.Passed) return false;
  const std::string_view name = NameOf(file);
  if (file.Complete) {
    entry.Name.assign(name);
    detail::SetEntryStatus(entry, file.Status);
    return true;
  }
  // An open that fails leaves the file as the listing saw it, for the caller to count.
  const auto failed = [&](int error) {
    if (!CompleteByName(file, name, dirFd_, 0)) return false;
    entry.Name.assign(name);
    detail::SetEntryStatus(entry, file.Status);
    opened = kNoHandle;
    detail::Fail(error);
    return true;
  };
  int error = 0;
  if (detail::TakeFault(TFaultOp::Open, error)) return failed(error);
  // O_NOFOLLOW and O_NONBLOCK: a link or FIFO swapped in since the listing is neither followed nor
  // waited on; the handle then says what it is.
  const int fd = openat(dirFd_, name.data(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    if (error == ENOENT) {
      file.Gone = true;
      detail::Fail(error);
      return false;
    }
    if (error == ELOOP) {
      LeftOut(dirFd_, hostDir_).Note(name.data(), TSkipReason::Link);
      return false;
    }
    return failed(error);
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    error = errno;
    close(fd);
    return failed(error);
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    if (!S_ISDIR(st.st_mode)) LeftOut(dirFd_, hostDir_).Note(name.data(), TSkipReason::Special);
    return false;
  }
  entry.Name.assign(name);
  detail::SetEntryStatus(entry, detail::EntryStatusOf(name, st));
  opened = fd;
  detail::Succeed();
  return true;
}

}  // namespace tolvane::dos
