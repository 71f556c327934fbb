/*
 * Finds which bytes of a host file hold a FAT volume, reading the file and never writing it. A
 * drive text is first split into a file and an optional partition number; the lookup then reads
 * the first sector and the last one, closes the file and decides from those two buffers alone. The
 * result is an offset and a size in bytes, or nullopt with the reason in why.
 */
#include "platform/image/DiskImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>

namespace tolvane::dos::image {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kSector = 512;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 00 02 gives
// 0x0200, which is 512.
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint32_t Be32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// pread may return fewer bytes than asked for, so the loop asks for the rest; 0 means that the
// file ended first, and buffer is then not filled.
bool ReadAt(int fd, std::int64_t offset, unsigned char* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = pread(fd, buffer + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// A boot sector whose parameter block a FAT implementation would take: a jump, a power-of-two
// sector size, a power-of-two cluster size, at least one FAT. (An MBR has none of these.)
bool LooksLikeFatBootSector(const unsigned char* s) {
  if (!(s[0] == 0xEB || s[0] == 0xE9 || s[0] == 0xE8)) return false;
  const unsigned bytesPerSector = Le16(s + 11);
  const unsigned sectorsPerCluster = s[13];
  // A power of two shares no bit with the number below it: 512 & 511 is 0, while 1536 & 1535 is
  // 1024 and fails.
  const bool sectorOk = bytesPerSector >= 512 && bytesPerSector <= 4096 && (bytesPerSector & (bytesPerSector - 1)) == 0;
  const bool clusterOk = sectorsPerCluster != 0 && (sectorsPerCluster & (sectorsPerCluster - 1)) == 0;
  return sectorOk && clusterOk && s[16] != 0 && Le16(s + 14) != 0;
}

// Extended partitions (0x05, 0x0F) are not in the list, so logical drives inside them are not
// looked for.
bool IsFatPartitionType(unsigned char type) {
  switch (type) {
    case 0x01:
    case 0x04:
    case 0x06:
    case 0x0B:
    case 0x0C:
    case 0x0E:  // FAT12, FAT16, FAT32
    case 0x11:
    case 0x14:
    case 0x16:
    case 0x1B:
    case 0x1C:
    case 0x1E:  // the same, hidden
      return true;
    default: return false;
  }
}

}  // namespace

std::string TImageVolume::Describe() const {
  std::string text = HostFile;
  if (Partition > 0) text += ", partition " + std::to_string(Partition);
  if (Vhd) text += " (fixed VHD)";
  return text;
}

std::optional<TImageName> SplitImageName(std::string_view text, const std::string& base) {
  auto absolute = [&base](std::string_view name) {
    fs::path path{std::string(name)};
    return (path.is_absolute() ? path : fs::path(base) / path).lexically_normal().string();
  };
  std::error_code ec;
  const std::string whole = absolute(text);
  if (fs::is_regular_file(whole, ec)) return TImageName{whole, 0};
  const auto colon = text.rfind(':');
  // Exactly one character may follow the last colon: in "hdd.img:2" the colon is at 7 and the size
  // is 9. The digit must be 1 to 4, the slots of an MBR.
  if (colon == std::string_view::npos || colon + 2 != text.size() || text[colon + 1] < '1' || text[colon + 1] > '4')
    return std::nullopt;
  const std::string file = absolute(text.substr(0, colon));
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  return TImageName{file, text[colon + 1] - '0'};
}

std::optional<TImageVolume> LocateVolume(const TImageName& name, std::string& why) {
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO; the type is
  // checked only afterwards, on the open file.
  const int fd = open(name.File.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = name.File + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  std::array<unsigned char, kSector> first{}, footer{};
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const bool readable = regular && st.st_size >= kSector && ReadAt(fd, 0, first.data(), first.size());
  TImageVolume volume;
  volume.HostFile = name.File;
  std::int64_t diskSize = regular ? st.st_size : 0;
  if (readable && ReadAt(fd, st.st_size - kSector, footer.data(), footer.size()) &&
      std::memcmp(footer.data(), "conectix", 8) == 0) {
    const std::uint32_t diskType = Be32(footer.data() + 60);
    if (diskType != 2) {
      close(fd);
      why = name.File + ": a dynamic or differencing VHD (only a fixed-size VHD is a drive)";
      return std::nullopt;
    }
    volume.Vhd = true;
    // The footer is no part of the disk, so a partition that reaches into it fails the bounds
    // check below.
    diskSize -= kSector;
  }
  close(fd);
  if (!readable) {
    why = name.File + ": " + (regular ? "too short for a disk image" : "not a regular file");
    return std::nullopt;
  }
  const bool signature = first[510] == 0x55 && first[511] == 0xAA;
  // Tested before the partition table because a FAT boot sector also ends in 55 AA. Offset and
  // Partition stay 0, which marks a bare volume; a caller that named a partition never gets this
  // answer.
  if (name.Partition == 0 && LooksLikeFatBootSector(first.data())) {
    volume.Size = diskSize;
    return volume;
  }
  if (!signature) {
    why = name.File + ": neither a FAT volume nor a disk with a partition table";
    return std::nullopt;
  }
  for (int number = 1; number <= 4; ++number) {
    // The table starts at byte 446 with 16 bytes an entry, so partition 2 is at 462.
    const unsigned char* entry = first.data() + 446 + 16 * (number - 1);
    if (name.Partition != 0 && number != name.Partition) continue;
    // Widened to 64 bits before the multiplication, as a 32-bit product would wrap at 4 GiB. A
    // start of sector 63 gives 32256.
    const std::int64_t start = static_cast<std::int64_t>(Le32(entry + 8)) * kSector;
    const std::int64_t length = static_cast<std::int64_t>(Le32(entry + 12)) * kSector;
    const bool usable = IsFatPartitionType(entry[4]) && length > 0 && start > 0 && start + length <= diskSize;
    if (!usable) {
      // Without a requested number an unusable entry is passed over and the next one tried; with
      // one, its own fault is reported.
      if (name.Partition == 0) continue;
      why = name.File + ": partition " + std::to_string(number) +
            (entry[4] == 0 ? " does not exist" : " is not a FAT partition that lies inside the image");
      return std::nullopt;
    }
    volume.Offset = start;
    volume.Size = length;
    volume.Partition = number;
    return volume;
  }
  why = name.File + ": no FAT partition in its partition table";
  return std::nullopt;
}

}  // namespace tolvane::dos::image
