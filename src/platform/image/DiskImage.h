#pragma once
// Where the FAT volume of a disk image file lies: a bare volume (a floppy image, a partition
// image), a partition of an MBR disk image (the first FAT one, or the one asked for), the same
// inside a fixed VHD (the raw disk followed by its 512-byte footer).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane::dos::image {

struct TImageVolume {
  std::string HostFile;          // the image file, absolute
  std::int64_t Offset = 0;       // where the volume's boot sector is
  std::int64_t Size = 0;         // the volume's bytes from there
  int Partition = 0;             // the MBR partition (1..4), 0 for a bare volume
  bool Vhd = false;              // a fixed VHD: the footer is left as it is
  std::string Describe() const;  // "hdd.img, partition 2" as "tolvane drives" shows it
};

// "FILE" or "FILE:N" (N a partition number 1..4). The split takes ":N" off only when FILE
// without it is a regular file, so a host name that ends in ":2" stays a name.
struct TImageName {
  std::string File;
  int Partition = 0;  // 0: the first FAT partition, or the bare volume
};
std::optional<TImageName> SplitImageName(std::string_view text, const std::string& base);

// The volume of the image, or nullopt with the reason in why (no FAT volume, no such partition,
// a dynamic or differencing VHD, unreadable).
std::optional<TImageVolume> LocateVolume(const TImageName& name, std::string& why);

}  // namespace tolvane::dos::image
