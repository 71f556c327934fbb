/*
 * Checks the FAT of an image's volume and swaps in a changed copy of the image. The work is done
 * on files beside the original: the whole image is copied, mtools edits the volume in the copy (or
 * in a separate copy of its partition), fsck.fat checks the result, and a rename puts it in place.
 * Locks on the original and on the side files keep two runs apart, and small holder objects close
 * and remove what an early return leaves behind. The order matters: nothing writes to the
 * original, and the last checks on it come right before the rename.
 */
#include "platform/image/ImageCommit.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/DosFs.h"
#include "platform/DosInternal.h"
#include "platform/image/Tools.h"

namespace tolvane::dos::image {

namespace fs = std::filesystem;

namespace {

// A step of the replacement as the fault seam sees it: a test stops (or kills) the run there.
bool StepAllowed(std::string& why) {
  int error = 0;
  // No fault is pending in the normal case, and the step goes ahead; otherwise error holds the
  // errno value that the step is to fail with.
  if (!detail::TakeFault(TFaultOp::Write, error)) return true;
  why = std::strerror(error);
  return false;
}

// Copies count bytes from one file to the other at the given offsets, in pieces, each a step.
bool CopyRange(int from, std::int64_t fromOffset, int to, std::int64_t toOffset, std::int64_t count, std::string& why) {
  constexpr std::int64_t kPiece = 64 * 1024 * 1024;
  while (count > 0) {
    if (!StepAllowed(why)) return false;
    // The call moves the offsets it is given and leaves the files' own positions alone. It may
    // copy less than asked, so only done bytes are counted off: 150 MiB takes at least three
    // rounds, of 64, 64 and 22.
    loff_t in = fromOffset, out = toOffset;
    const ssize_t done = copy_file_range(from, &in, to, &out, static_cast<std::size_t>(std::min(count, kPiece)), 0);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      why = done == 0 ? "the image ended early" : std::strerror(errno);
      return false;
    }
    fromOffset += done;
    toOffset += done;
    count -= done;
  }
  return true;
}

// The first process other than this one that has the file open: "1234 (dosbox)", or empty.
std::string OpenedElsewhere(const struct stat& file) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return {};
  const std::string self = std::to_string(getpid());
  std::string found;
  while (found.empty()) {
    const dirent* entry = readdir(proc);
    if (entry == nullptr) break;
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9' || self == entry->d_name) continue;
    const std::string fdDir = std::string("/proc/") + entry->d_name + "/fd";
    DIR* fds = opendir(fdDir.c_str());
    // A process that has ended meanwhile, or whose descriptors this user may not list, is passed
    // over.
    if (fds == nullptr) continue;
    while (const dirent* fd = readdir(fds)) {
      if (fd->d_name[0] == '.') continue;
      struct stat st;
      // stat follows the descriptor's link to the open file. Comparing device and inode instead of
      // names also finds the image when it was opened through a hard link or a symbolic link.
      if (stat((fdDir + "/" + fd->d_name).c_str(), &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino) {
        std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        found = std::string(entry->d_name) + (name.empty() ? "" : " (" + name + ")");
        break;
      }
    }
    closedir(fds);
  }
  closedir(proc);
  return found;
}

// A file beside the image that only this run writes: made anew, or taken over from a killed run
// (whose lock is free). -1 with why set otherwise.
int CreateBeside(const std::string& path, std::string& why) {
  int error = 0;
  if (detail::TakeFault(TFaultOp::Create, error)) {
    why = path + ": " + std::strerror(error);
    return -1;
  }
  // Two rounds: the first may find and remove an abandoned file, the second then creates it anew.
  // O_EXCL makes sure that a returned descriptor belongs to a file made here.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      // The lock lasts as long as the descriptor is open and marks the file as in use; the kernel
      // drops it when the process dies, which is how a later run knows an abandoned file.
      flock(fd, LOCK_EX | LOCK_NB);
      return fd;
    }
    if (errno != EEXIST) break;
    const int old = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st;
    // Only a regular file with a free lock is removed. Anything else under that name stays, and
    // the caller is refused.
    const bool abandoned =
        old >= 0 && fstat(old, &st) == 0 && S_ISREG(st.st_mode) && flock(old, LOCK_EX | LOCK_NB) == 0;
    if (abandoned) unlink(path.c_str());
    if (old >= 0) close(old);
    if (!abandoned) {
      why = "another run is writing it (" + path + " is in use)";
      return -1;
    }
  }
  why = path + ": " + std::strerror(errno);
  return -1;
}

// "::" is the drive mtools gives to the image named with -i, so "SUB/GAME.EXE" becomes
// "::/SUB/GAME.EXE".
std::string DosTarget(const std::string& relative) { return "::/" + relative; }

// The lines of fsck.fat that say what is wrong, without its banner and its closing count.
std::string FsckFindings(const TToolResult& result) {
  std::string text = result.Out + result.Err, findings;
  std::size_t start = 0;
  // The limit is tested before each line, so the last finding is kept whole even if it passes 300
  // characters.
  while (start < text.size() && findings.size() < 300) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line.starts_with("fsck.fat ") || line.find(" files, ") != std::string::npos ||
        line.starts_with("Leaving filesystem unchanged"))
      continue;
    while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    if (!findings.empty()) findings += "; ";
    findings += line;
  }
  return findings.empty() ? result.Why() : findings;
}

// -n lets fsck.fat only report, so the file is not repaired. A negative Status means that the tool
// did not run, which says nothing about the FAT and gets its own message.
bool Fsck(const std::string& file, std::string& why) {
  const TToolResult result = RunTool({"fsck.fat", "-n", file});
  if (result.Ok()) return true;
  why = result.Status < 0 ? "fsck.fat (dosfstools) is needed to check its FAT and could not be run"
                          : "its FAT is damaged: " + FsckFindings(result);
  return false;
}

// Stops at the first command that fails, with the image partly changed, so it must be given a
// copy. New folders come first because the files are copied into them, and gone files go before
// gone folders because mrd removes only empty ones.
bool ApplyChanges(const std::string& image, const TImageChanges& changes, std::string& why) {
  auto run = [&](std::vector<std::string> argv, const std::string& what) {
    if (!StepAllowed(why)) return false;
    const TToolResult result = RunTool(argv);
    if (!result.Ok()) why = what + ": " + result.Why();
    return result.Ok();
  };
  for (const std::string& folder : changes.NewFolders)
    if (!run({"mmd", "-i", image, DosTarget(folder)}, "mmd " + folder)) return false;
  for (const TImageChanges::TFile& file : changes.Files) {
    // -o overwrites an existing entry without asking, -m keeps the file's modification time, and
    // -Q stops at the first failure.
    if (!run({"mcopy", "-i", image, "-o", "-m", "-Q", file.HostPath, DosTarget(file.Relative)},
             "mcopy " + file.Relative))
      return false;
    // Each letter is set or cleared explicitly, so no earlier bit survives: archive plus read-only
    // gives +a -s -h +r.
    const auto flag = [&file](std::uint8_t bit, const char* letter) {
      return std::string(file.Attr & bit ? "+" : "-") + letter;
    };
    if (!run({"mattrib", "-i", image, flag(faArchive, "a"), flag(faSysFile, "s"), flag(faHidden, "h"),
              flag(faReadOnly, "r"), DosTarget(file.Relative)},
             "mattrib " + file.Relative))
      return false;
  }
  for (const std::string& gone : changes.GoneFiles) {
    // mdel asks before it deletes a read-only file, so that bit is cleared first.
    if (!run({"mattrib", "-i", image, "-r", DosTarget(gone)}, "mattrib " + gone)) return false;
    if (!run({"mdel", "-i", image, DosTarget(gone)}, "mdel " + gone)) return false;
  }
  // Walked backwards to empty children before parents: "A", "A/B" is removed as "A/B", then "A".
  // The list must therefore hold parents first.
  for (auto it = changes.GoneFolders.rbegin(); it != changes.GoneFolders.rend(); ++it)
    if (!run({"mrd", "-i", image, DosTarget(*it)}, "mrd " + *it)) return false;
  return true;
}

// Closes fd and unlinks path when it goes out of scope, on success as well. An empty path means
// that there is no file to remove, so clearing it hands the file over.
struct TRemoveOnFailure {
  std::string path;
  int fd = -1;
  ~TRemoveOnFailure() {
    if (fd >= 0) close(fd);
    if (!path.empty()) unlink(path.c_str());
  }
};

}  // namespace

bool CheckVolumeFat(const TImageVolume& volume, const std::string& scratch, std::string& why) {
  // fsck.fat expects the volume at the start of the file, so only a bare volume can be checked in
  // place.
  if (volume.Offset == 0) return Fsck(volume.HostFile, why);
  const int from = open(volume.HostFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) {
    why = std::strerror(errno);
    return false;
  }
  TRemoveOnFailure copy{scratch + "/volume",
                        open((scratch + "/volume").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
  bool ok = copy.fd >= 0;
  if (!ok) why = std::strerror(errno);
  // Here the kernel moves both offsets itself, so only the count left is kept.
  loff_t in = volume.Offset, out = 0;
  for (std::int64_t left = volume.Size; ok && left > 0;) {
    const ssize_t done = copy_file_range(from, &in, copy.fd, &out, static_cast<std::size_t>(left), 0);
    if (done < 0 && errno == EINTR) continue;
    ok = done > 0;
    if (!ok) why = done == 0 ? "the image ends inside its partition" : std::strerror(errno);
    left -= done;
  }
  close(from);
  // The copy is removed when this function returns, after the check has read it by name.
  return ok && Fsck(copy.path, why);
}

bool ReplaceImage(const TImageVolume& volume, const TImageChanges& changes, std::string& why) {
  // A symbolic link is refused: the rename at the end would replace the link and not the image it
  // points to.
  const int original = open(volume.HostFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (original < 0) {
    why = std::strerror(errno);
    return false;
  }
  // With an empty path this only closes the descriptor. It stays open to the end, and the lock
  // taken below with it.
  TRemoveOnFailure keepOriginalOpen{"", original};
  struct stat before;
  if (fstat(original, &before) != 0 || !S_ISREG(before.st_mode)) {
    why = "it is no longer a regular file";
    return false;
  }
  if (flock(original, LOCK_EX | LOCK_NB) != 0) {
    why = "another run is writing it";
    return false;
  }
  if (const std::string other = OpenedElsewhere(before); !other.empty()) {
    why = "it is open in another program (process " + other + "); close that program (DOSBox?) and run again";
    return false;
  }
  const fs::path imagePath(volume.HostFile);
  const std::string folder = imagePath.parent_path().string();
  const std::string base = imagePath.filename().string();
  // In the image's own folder, so that the rename stays within one file system: "hdd.img" gets
  // ".hdd.img.tolvane-new".
  TRemoveOnFailure fresh{folder + "/." + base + ".tolvane-new"};
  fresh.fd = CreateBeside(fresh.path, why);
  if (fresh.fd < 0) {
    // The name may belong to another run that is still writing, so it must not be unlinked here.
    fresh.path.clear();
    return false;
  }
  if (!CopyRange(original, 0, fresh.fd, 0, before.st_size, why)) return false;
  // mtools works on the volume alone: the new image itself, or a copy of its partition.
  TRemoveOnFailure part;
  std::string work = fresh.path;
  if (volume.Offset != 0) {
    part.path = folder + "/." + base + ".tolvane-part";
    part.fd = CreateBeside(part.path, why);
    if (part.fd < 0) {
      part.path.clear();
      return false;
    }
    if (!CopyRange(original, volume.Offset, part.fd, 0, volume.Size, why)) return false;
    work = part.path;
  }
  if (!ApplyChanges(work, changes, why)) return false;
  std::string found;
  if (!Fsck(work, found)) {
    why = "the changed image would not pass its FAT check (" + found + ")";
    return false;
  }
  // The partition goes back to its old place with its old size; the partition table, the other
  // partitions and a VHD footer remain as copied from the original.
  if (volume.Offset != 0 && !CopyRange(part.fd, 0, fresh.fd, volume.Offset, volume.Size, why)) return false;
  // The side file was made with mode 0600, so the original's permission bits are put back. Syncing
  // before the rename keeps a crash from leaving the image's name on data that never reached the
  // disk.
  if (fchmod(fresh.fd, before.st_mode & 07777) != 0 || fsync(fresh.fd) != 0) {
    why = std::strerror(errno);
    return false;
  }
  // Nothing else may have touched the image since it was read; then the new one takes its place.
  struct stat now;
  if (stat(volume.HostFile.c_str(), &now) != 0 || now.st_ino != before.st_ino || now.st_size != before.st_size ||
      now.st_mtim.tv_sec != before.st_mtim.tv_sec || now.st_mtim.tv_nsec != before.st_mtim.tv_nsec) {
    why = "another program changed it while this run worked on its files";
    return false;
  }
  // Asked a second time because a program may have opened the image during the copying and
  // checking.
  if (const std::string other = OpenedElsewhere(before); !other.empty()) {
    why = "it is open in another program (process " + other + "); close that program (DOSBox?) and run again";
    return false;
  }
  if (!StepAllowed(why)) return false;
  if (rename(fresh.path.c_str(), volume.HostFile.c_str()) != 0) {
    why = std::strerror(errno);
    return false;
  }
  // The side name is gone after the rename, so nothing is left to unlink.
  fresh.path.clear();
  // Syncing the folder makes the rename itself durable. A failure is not reported, since the new
  // image is already in place.
  const int dir = open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

}  // namespace tolvane::dos::image
