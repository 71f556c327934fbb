#pragma once
// The FAT check of an image's volume and the replacement of the image by a changed copy.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/DiskImage.h"

namespace tolvane::dos::image {

// What a run changed in the extracted files of a volume, by paths relative to its root.
struct TImageChanges {
  struct TFile {
    std::string Relative;   // "SUB/GAME.EXE"
    std::string HostPath;   // where the extracted file is now
    std::uint8_t Attr = 0;  // the attribute bits its directory entry gets
  };
  std::vector<std::string> NewFolders;  // parents before children
  std::vector<TFile> Files;             // new or rewritten
  std::vector<std::string> GoneFiles;
  std::vector<std::string> GoneFolders;
  bool Empty() const { return NewFolders.empty() && Files.empty() && GoneFiles.empty() && GoneFolders.empty(); }
};

// fsck.fat -n over the volume (a partition is first copied out into scratch, a private folder):
// false with what it found (cross-linked clusters, a loop, a size past the chain, ...).
bool CheckVolumeFat(const TImageVolume& volume, const std::string& scratch, std::string& why);

// Makes the new image beside the old one, applies the changes to it with mtools, checks its FAT,
// and renames it over the old one; every step before the rename leaves the old image as it was.
// Refused when another program has the image open. Each step passes the fault seam's writes, so
// a test can stop the run (or kill it) at any of them.
bool ReplaceImage(const TImageVolume& volume, const TImageChanges& changes, std::string& why);

}  // namespace tolvane::dos::image
