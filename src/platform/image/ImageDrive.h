#pragma once
// A FAT disk image as a drive. Everything above the drive table sees an ordinary drive folder:
// the volume's files, extracted by mtools into a private folder at the drive's first use, with
// the names, dates and attributes of their directory entries. A run that changes that folder
// changes the image only when it ends: Commit builds a new image beside the old one (a copy,
// the changes made in it by mtools, its FAT checked by fsck.fat) and renames it over the old one,
// so the image holds either what it held or all of the run's changes, never a mix.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/image/DiskImage.h"

namespace tolvane::dos::image {

class TImageDrive {
 public:
  explicit TImageDrive(TImageVolume volume);
  ~TImageDrive();
  TImageDrive(const TImageDrive&) = delete;
  TImageDrive& operator=(const TImageDrive&) = delete;

  const TImageVolume& Volume() const { return volume_; }
  // The folder holding the volume's files, extracted at the first call (the FAT checked first:
  // a damaged one is refused). nullopt, with the reason in why, when it cannot be read.
  std::optional<std::string> Folder(std::string& why);
  // That folder once extracted; nullopt before (nothing is extracted to answer).
  std::optional<std::string> ExtractedFolder();
  // Writes what changed in the folder since it was extracted (or last committed) into the image.
  // True when nothing changed or the image now holds every change; false with the reason when
  // the image was left as it was (another program has it open or changed it, its FAT is damaged,
  // the disk is full, a tool failed), or when it could not be read at all.
  bool Commit(std::string& why);

 private:
  struct TStaged {
    ino_t inode = 0;
    std::int64_t size = 0;
    timespec modified{};
    timespec changed{};
    mode_t mode = 0;
  };
  bool Extract(std::string& why);
  void TakeSnapshot();
  bool ImageUnchanged(std::string& why) const;

  TImageVolume volume_;
  std::mutex lock_;
  bool extracted_ = false;
  std::string failure_;  // why the extraction failed, said again at every later use
  std::string root_;     // the private folder: the lock file and the drive folder
  std::string folder_;   // the drive folder inside it
  int rootLock_ = -1;
  std::map<std::string, TStaged> snapshot_;         // relative host path -> its state when extracted
  std::map<std::string, std::uint8_t> imageAttrs_;  // relative host path -> the entry's attribute bits
  struct stat imageStat_ {};
};

// The attribute bits (hidden, system, archive, read-only, directory) that an image's directory
// entry gave the extracted file or folder with this status, or -1 when it came from no image.
int ImageEntryAttr(dev_t device, ino_t inode);
// True while some image drive has been extracted (the look-up above is worth asking).
bool AnyImageExtracted();

}  // namespace tolvane::dos::image
