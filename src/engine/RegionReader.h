#pragma once
// The stretch of a file that a scan holds in memory: always from the window's first byte on. It
// reads either block by block, one seek and one 1024-byte read at a time as the block loop always
// did, or ahead in large pieces, with as few seeks as the handle allows; a large file that a run
// cannot change is mapped instead (platform/MappedFile.h), in windows, and read from where the map
// ends (a file that grew since its open) or from where it was given up.
#include <cstdint>
#include <string>

#include "platform/DosFs.h"
#include "platform/MappedFile.h"

namespace tolvane {

// The bytes read from a file at once when reading ahead.
inline constexpr int kRegionBytes = 64 * 1024;

// Which files are mapped: those of MinBytes and more, WindowBytes at a time; MinBytes < 0 maps
// nothing. By default nothing is: on the virtual machines this was measured on, the first touch of
// each mapped page of a cached file costs more than copying it (0.66 s a GiB against 0.11 s for
// reads into a 64 KB buffer), so a map only pays where that is not so. TOLVANE_MAP_FROM in the
// environment (a number of bytes) maps files from that size on; the tests map small files in
// small windows.
struct TFileMapSettings {
  std::int64_t MinBytes = -1;
  std::int64_t WindowBytes = 16 << 20;
};
TFileMapSettings& FileMapSettings();

class TRegionReader {
 public:
  // handle is the scan's own: the fix step may reopen or replace it while the reader holds it.
  // sizeAtOpen, when known (not -1), is the file's size as the handle's status gave it at the
  // open: reading ahead, a short read that reaches it ends the file without the read that would
  // return 0 (what grows after that read is not seen, as it would not be a moment later).
  // mapSizeHint (reading ahead only; -1: never) says the file may be mapped: nothing writes
  // through the handle, and this is about its size (the walk's entry), taken from the handle
  // when sizeAtOpen is not known.
  TRegionReader(dos::THandle& handle, bool readAhead, std::int64_t sizeAtOpen = -1, std::int64_t mapSizeHint = -1);

  std::int64_t Base() const { return base_; }
  std::int64_t Length() const { return length_; }
  std::int64_t End() const { return base_ + length_; }
  const std::uint8_t* Data() const { return data_; }
  const std::uint8_t* At(std::int64_t offset) const { return data_ + (offset - base_); }
  // Counts the reads and changes of the held bytes: whatever was worked out from them is stale
  // once it moves.
  std::uint64_t Version() const { return version_; }
  // Whether the bytes come from a map of the file at this moment.
  bool Mapped() const { return map_.Active(); }

  // Makes the region hold [keepFrom, wantEnd) as far as the file has it (reading block by block:
  // one block more). Bytes before keepFrom are given up. A read that fails or returns nothing
  // ends the file, as its end would.
  void Cover(std::int64_t keepFrom, std::int64_t wantEnd);
  // Why the read that ended the file failed (LastErrorText()); empty when the file ended at its end.
  const std::string& ReadFault() const { return readFault_; }

  // A hit was treated: a fix may have moved the handle or replaced it.
  void HandleMayHaveMoved() { readHandle_ = dos::kNoHandle; }
  // A fix changed the held bytes from offset on; the region takes them so it stays equal to what
  // the scan has seen.
  void Overwrite(std::int64_t offset, const std::uint8_t* bytes, int count);

 private:
  void StartMap(std::int64_t sizeHint);
  // The map covers [keepFrom, wantEnd) or as much of it as the file had at its open: true. False
  // when the map is given up (broken, failed, or at its end); the region then holds what it held
  // from keepFrom on in its buffer, and reads on.
  bool CoverMapped(std::int64_t keepFrom, std::int64_t wantEnd);
  void LeaveMap(std::int64_t keepFrom);
  void Keep(std::int64_t from);
  std::int64_t ReadBlock(std::int64_t offset);
  std::int64_t ReadAhead(std::int64_t offset);

  dos::THandle& handle_;
  const bool readAhead_;
  const std::int64_t sizeAtOpen_;
  std::uint8_t* buffer_ = nullptr;  // the thread's, reused from file to file
  std::uint8_t* data_ = nullptr;    // the byte at base_: in the buffer, or in the map
  std::int64_t capacity_ = 0;
  std::int64_t base_ = 0;
  std::int64_t length_ = 0;
  bool ended_ = false;
  std::string readFault_;
  std::uint64_t version_ = 0;
  dos::THandle readHandle_ = dos::kNoHandle;  // the handle and offset where the last read ended
  std::int64_t readEnd_ = -1;
  dos::TMappedFile map_;
  std::int64_t mapSize_ = 0;  // the bytes the map may cover: the size at the open
};

}  // namespace tolvane
