/*
 * Presents the FAT volume of an image as an ordinary host folder and writes changes in that folder
 * back to the image. The first request for the folder checks the FAT, copies the files out with
 * mtools into a private temporary folder and records a snapshot; a commit compares the folder with
 * that snapshot and has the image replaced if anything differs. Each drive guards its state with
 * its own lock, while the attribute bits of extracted entries sit in one table shared by all
 * drives. A failed extraction is remembered and reported again by later calls.
 */
#include "platform/image/ImageDrive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "platform/DosFs.h"
#include "platform/DosInternal.h"
#include "platform/image/ImageCommit.h"
#include "platform/image/Tools.h"

namespace tolvane::dos::image {

namespace fs = std::filesystem;

namespace {

// ---- the attribute bits of extracted entries, by inode ---------------------------------------

struct TInodeKey {
  // Inode numbers are unique only within one file system, so the device is part of the key.
  dev_t device;
  ino_t inode;
  bool operator==(const TInodeKey&) const = default;
};
struct TInodeHash {
  std::size_t operator()(const TInodeKey& key) const { return std::hash<ino_t>()(key.inode) ^ (key.device << 1); }
};
std::mutex attrLock;
std::unordered_map<TInodeKey, std::uint8_t, TInodeHash> entryAttrs;
// Lets a caller learn without taking attrLock that the table is still empty. It is set after the
// first entry and never cleared.
std::atomic<bool> anyExtracted{false};

void NoteEntryAttr(const struct stat& st, std::uint8_t attr) {
  std::lock_guard<std::mutex> guard(attrLock);
  // Overwrites what is there, since a file system may give a deleted file's inode number to a new
  // file.
  entryAttrs[{st.st_dev, st.st_ino}] = attr;
  anyExtracted.store(true, std::memory_order_release);
}

// ---- the private folders -----------------------------------------------------------------

std::string TempBase() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
}

constexpr const char* kRootPrefix = "tolvane-image-";

// Private folders that killed runs left behind: their lock is free. Only this user's are looked at.
void RemoveAbandonedFolders(const std::string& base) {
  DIR* dir = opendir(base.c_str());
  if (dir == nullptr) return;
  // Collected first and removed after closedir, so the listing is not changed while it is being
  // read.
  std::vector<std::string> abandoned;
  while (const dirent* entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, kRootPrefix, std::strlen(kRootPrefix)) != 0) continue;
    const std::string root = base + "/" + entry->d_name;
    struct stat st;
    // lstat does not follow links, so a symbolic link with a matching name is no folder here and
    // is skipped.
    if (lstat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) continue;
    const int lock = open((root + "/lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // A folder without a lock file is left alone: another run may have just made it and not
    // reached its lock yet.
    if (lock < 0) continue;
    if (flock(lock, LOCK_EX | LOCK_NB) == 0) abandoned.push_back(root);
    close(lock);
  }
  closedir(dir);
  for (const std::string& root : abandoned) {
    std::error_code ec;
    fs::remove_all(root, ec);  // links inside are removed, never followed
  }
}

// "::/SUB/FILE.EXE" lines of mattrib -/ with the letters before them: A S H R.
std::map<std::string, std::uint8_t> ParseAttributes(const std::string& listing) {
  std::map<std::string, std::uint8_t> attrs;
  std::size_t start = 0;
  while (start < listing.size()) {
    std::size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    const std::string_view line(listing.data() + start, end - start);
    start = end + 1;
    const auto at = line.find("::/");
    // A line that ends right after "::/" is the root, which has no entry of its own. Letters are
    // looked for only before that mark, so those in a file name do not count: "A  R
    // ::/SUB/HI.TXT" gives archive and read-only for "SUB/HI.TXT".
    if (at == std::string_view::npos || line.size() == at + 3) continue;
    const std::string_view flags = line.substr(0, at);
    std::uint8_t attr = 0;
    if (flags.find('A') != std::string_view::npos) attr |= faArchive;
    if (flags.find('S') != std::string_view::npos) attr |= faSysFile;
    if (flags.find('H') != std::string_view::npos) attr |= faHidden;
    if (flags.find('R') != std::string_view::npos) attr |= faReadOnly;
    attrs[std::string(line.substr(at + 3))] = attr;
  }
  return attrs;
}

}  // namespace

// -1 stands for an entry that came from no image; 0 is a real answer, an entry with no bits set.
int ImageEntryAttr(dev_t device, ino_t inode) {
  std::lock_guard<std::mutex> guard(attrLock);
  const auto it = entryAttrs.find({device, inode});
  return it == entryAttrs.end() ? -1 : it->second;
}

bool AnyImageExtracted() { return anyExtracted.load(std::memory_order_acquire); }

// ---- the drive ---------------------------------------------------------------------------

TImageDrive::TImageDrive(TImageVolume volume) : volume_(std::move(volume)) {}

// The folder goes while its lock is still held, so no other run takes it for abandoned halfway
// through.
TImageDrive::~TImageDrive() {
  if (!root_.empty()) {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  if (rootLock_ >= 0) close(rootLock_);
}

std::optional<std::string> TImageDrive::Folder(std::string& why) {
  std::lock_guard<std::mutex> guard(lock_);
  // Extraction is tried once. Its reason goes straight into failure_, which blocks another try,
  // and a failure without a reason gets a general text so that it is still seen as one.
  if (!extracted_ && failure_.empty() && !Extract(failure_) && failure_.empty()) failure_ = "cannot be read";
  if (!failure_.empty()) {
    why = failure_;
    return std::nullopt;
  }
  return folder_;
}

// Does not start an extraction, unlike Folder: a drive that nobody has used yet gives nullopt.
std::optional<std::string> TImageDrive::ExtractedFolder() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!extracted_) return std::nullopt;
  return folder_;
}

// Any failure returns at once and leaves root_ and rootLock_ set; the destructor cleans up
// whatever was made by then.
bool TImageDrive::Extract(std::string& why) {
  const std::string base = TempBase();
  RemoveAbandonedFolders(base);
  // mkdtemp replaces the six X in place and makes the folder with mode 0700, open to this user
  // only.
  std::string pattern = base + "/" + kRootPrefix + "XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    why = "cannot make a folder for it in " + base + ": " + std::strerror(errno);
    return false;
  }
  root_ = pattern;
  rootLock_ = open((root_ + "/lock").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (rootLock_ < 0 || flock(rootLock_, LOCK_EX | LOCK_NB) != 0) {
    why = "cannot lock its folder in " + base;
    return false;
  }
  // The drive's files get a folder of their own, so the lock file and the volume copy of the FAT
  // check beside it never show up as files of the drive.
  folder_ = root_ + "/drive";
  if (mkdir(folder_.c_str(), 0700) != 0) {
    why = "cannot make a folder for it in " + base + ": " + std::strerror(errno);
    return false;
  }
  // Taken before the image is read, so a change during the extraction is noticed at commit time
  // too.
  if (stat(volume_.HostFile.c_str(), &imageStat_) != 0) {
    why = std::strerror(errno);
    return false;
  }
  // mtools reads "@@" in an image name as the start of a byte offset.
  if (volume_.HostFile.find("@@") != std::string::npos) {
    why = "a name with \"@@\" cannot be handed to mtools";
    return false;
  }
  // A FAT with cross-linked or looping chains, or a file longer than its chain, is read no further.
  if (!CheckVolumeFat(volume_, root_, why)) return false;
  const std::string image = MtoolsImage(volume_.HostFile, volume_.Offset);
  const TToolResult listing = RunTool({"mattrib", "-i", image, "-/", "::"});
  // An empty volume lists its root alone and says that "::" holds nothing (exit status 1).
  const bool empty = listing.Status == 1 && listing.Out.find("::/") != std::string::npos &&
                     listing.Out.find("::/") == listing.Out.rfind("::/") &&
                     listing.Err.find("not found") != std::string::npos;
  if (!listing.Ok() && !empty) {
    why = "mtools cannot read it: " + listing.Why();
    return false;
  }
  imageAttrs_ = ParseAttributes(listing.Out);
  // With no entries "::*" would match nothing and mcopy would fail, so the folder just stays
  // empty.
  if (!imageAttrs_.empty()) {
    const TToolResult copy = RunTool({"mcopy", "-i", image, "-s", "-m", "-n", "-Q", "::*", folder_ + "/"});
    if (!copy.Ok()) {
      why = "mtools cannot copy its files out: " + copy.Why();
      return false;
    }
  }
  // Read-only files are read-only for the DOS view too; the other bits are looked up by inode.
  for (const auto& [relative, attr] : imageAttrs_) {
    const std::string host = folder_ + "/" + relative;
    struct stat st;
    if (lstat(host.c_str(), &st) != 0) continue;
    // Folders keep their write permission, without which no entry could be made in them.
    if ((attr & faReadOnly) && S_ISREG(st.st_mode)) chmod(host.c_str(), st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
    NoteEntryAttr(st, static_cast<std::uint8_t>(attr | (S_ISDIR(st.st_mode) ? faDirectory : 0)));
  }
  // Must come after the chmod calls above: they move the change time, and every read-only file
  // would otherwise look modified at commit.
  TakeSnapshot();
  extracted_ = true;
  return true;
}

void TImageDrive::TakeSnapshot() {
  snapshot_.clear();
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    struct stat st;
    if (lstat(it->path().c_str(), &st) != 0) continue;
    // Cuts off the folder and its slash, which leaves "SUB/A.TXT", the same form as the keys of
    // imageAttrs_.
    const std::string relative = it->path().string().substr(folder_.size() + 1);
    snapshot_[relative] = TStaged{st.st_ino, st.st_size, st.st_mtim, st.st_ctim, st.st_mode};
  }
}

bool TImageDrive::ImageUnchanged(std::string& why) const {
  struct stat now;
  if (stat(volume_.HostFile.c_str(), &now) != 0) {
    why = std::string("it is gone: ") + std::strerror(errno);
    return false;
  }
  const bool same = now.st_dev == imageStat_.st_dev && now.st_ino == imageStat_.st_ino &&
                    now.st_size == imageStat_.st_size && now.st_mtim.tv_sec == imageStat_.st_mtim.tv_sec &&
                    now.st_mtim.tv_nsec == imageStat_.st_mtim.tv_nsec;
  if (!same) why = "another program changed it while this run worked on its files";
  return same;
}

bool TImageDrive::Commit(std::string& why) {
  std::lock_guard<std::mutex> guard(lock_);
  // An image that could not be read is said again at the end of the run, which found no files
  // on it: that is no empty drive.
  if (!failure_.empty()) {
    why = failure_;
    return false;
  }
  if (!extracted_) return true;
  // What the run changed: files new or written (or their mode changed) since the extraction,
  // folders made, entries removed.
  TImageChanges changes;
  std::error_code ec;
  // Names found in this walk; a snapshot entry missing here counts as gone. The walk gives a
  // folder before its contents, the order in which NewFolders is needed.
  std::map<std::string, bool> present;
  for (auto it = fs::recursive_directory_iterator(folder_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    struct stat st;
    if (lstat(it->path().c_str(), &st) != 0) continue;
    const std::string relative = it->path().string().substr(folder_.size() + 1);
    // Links, sockets and the like are not carried to the image, so a name that has become one
    // counts as gone.
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
    present[relative] = true;
    const auto old = snapshot_.find(relative);
    const bool isNew = old == snapshot_.end() || S_ISDIR(old->second.mode) != S_ISDIR(st.st_mode);
    if (S_ISDIR(st.st_mode)) {
      if (isNew) changes.NewFolders.push_back(relative);
      continue;
    }
    // The change time is compared, not the modification time, because a program can set the latter
    // back. The kernel moves the former on a write or a chmod, and a new inode shows a file
    // replaced by a rename.
    const bool changed = isNew || old->second.inode != st.st_ino || old->second.size != st.st_size ||
                         old->second.changed.tv_sec != st.st_ctim.tv_sec ||
                         old->second.changed.tv_nsec != st.st_ctim.tv_nsec;
    if (!changed) continue;
    const auto attrs = imageAttrs_.find(relative);
    // A new file gets the archive bit, a changed one keeps its bits from the image. Read-only then
    // follows the owner's write permission: hidden plus read-only becomes hidden alone once the
    // file is writable.
    std::uint8_t attr = isNew || attrs == imageAttrs_.end() ? faArchive : attrs->second;
    attr = static_cast<std::uint8_t>((attr & ~faReadOnly) | ((st.st_mode & S_IWUSR) ? 0 : faReadOnly));
    changes.Files.push_back({relative, it->path().string(), attr});
  }
  // A walk that broke off must not go on: the entries it did not reach would count as gone and be
  // deleted from the image.
  if (ec) {
    why = "its files could not be read back: " + ec.message();
    return false;
  }
  for (const auto& [relative, staged] : snapshot_)
    if (!present.count(relative)) (S_ISDIR(staged.mode) ? changes.GoneFolders : changes.GoneFiles).push_back(relative);
  if (changes.Empty()) return true;
  // Covers the time since the extraction; ReplaceImage compares only with the state it finds when
  // it starts.
  if (!ImageUnchanged(why)) return false;
  if (!ReplaceImage(volume_, changes, why)) return false;
  // The image now holds the folder as it is: that is what later changes are measured from.
  stat(volume_.HostFile.c_str(), &imageStat_);
  // Files made during the run have inodes that are not in the shared table yet, so their bits are
  // noted now.
  for (const TImageChanges::TFile& file : changes.Files) {
    imageAttrs_[file.Relative] = file.Attr;
    struct stat st;
    if (lstat(file.HostPath.c_str(), &st) == 0) NoteEntryAttr(st, file.Attr);
  }
  // With the new snapshot a second commit finds no differences and leaves the image alone.
  TakeSnapshot();
  return true;
}

}  // namespace tolvane::dos::image
