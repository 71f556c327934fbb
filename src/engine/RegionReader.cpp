#include "engine/RegionReader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/FileScan.h"

namespace tolvane {

TFileMapSettings& FileMapSettings() {
  static TFileMapSettings settings = [] {
    TFileMapSettings chosen;
    if (const char* from = std::getenv("TOLVANE_MAP_FROM")) {
      char* end = nullptr;
      const long long bytes = std::strtoll(from, &end, 10);
      if (end != from && *end == '\0' && bytes >= 0) chosen.MinBytes = bytes;
    }
    return chosen;
  }();
  return settings;
}

TRegionReader::TRegionReader(dos::THandle& handle, bool readAhead, std::int64_t sizeAtOpen, std::int64_t mapSizeHint)
    : handle_(handle), readAhead_(readAhead), sizeAtOpen_(sizeAtOpen) {
  thread_local std::vector<std::uint8_t> buffer;  // reused from file to file
  buffer.resize(kRegionBytes + kScanBufferSize);
  buffer_ = buffer.data();
  data_ = buffer_;
  capacity_ = readAhead_ ? static_cast<std::int64_t>(buffer.size()) : kScanBufferSize;
  if (handle_ != dos::kNoHandle) {
    // A freshly opened handle stands at the start: the first read needs no seek.
    readHandle_ = handle_;
    readEnd_ = 0;
    if (readAhead_ && mapSizeHint >= 0) StartMap(mapSizeHint);
  }
}

void TRegionReader::StartMap(std::int64_t sizeHint) {
  const TFileMapSettings& settings = FileMapSettings();
  if (settings.MinBytes < 0 || std::max(sizeHint, sizeAtOpen_) < settings.MinBytes) return;
  std::int64_t size = sizeAtOpen_;
  if (size < 0) {
    struct stat st;
    if (fstat(handle_, &st) != 0) return;
    size = st.st_size;
  }
  if (size < settings.MinBytes || !map_.Start(handle_, size)) return;
  mapSize_ = size;
}

void TRegionReader::Cover(std::int64_t keepFrom, std::int64_t wantEnd) {
  if (map_.Active() && CoverMapped(keepFrom, wantEnd)) return;
  while (End() < wantEnd && !ended_) {
    Keep(keepFrom);
    const std::int64_t read = readAhead_ ? ReadAhead(End()) : ReadBlock(End());
    if (read <= 0) {
      ended_ = true;
      if (read < 0) readFault_ = dos::LastErrorText();
      break;
    }
    const bool shortRead = read < capacity_ - length_;
    length_ += read;
    ++version_;
    if (!readAhead_) break;  // one block per call, short or not
    // At the end the file had when it was opened: the next read would return 0.
    if (shortRead && sizeAtOpen_ >= 0 && End() >= sizeAtOpen_) ended_ = true;
  }
}

bool TRegionReader::CoverMapped(std::int64_t keepFrom, std::int64_t wantEnd) {
  if (End() >= wantEnd) return true;
  // Another program waits to write or cut the file: the lease holds it off until the map is
  // given up, which is now, before any byte of it is touched again.
  if (!map_.Broken() && End() < mapSize_) {
    std::int64_t end = 0;
    const std::int64_t from = std::max(keepFrom, base_);
    // A window holds at least a region's bytes: more than what is kept and a block, past its page.
    const std::int64_t window = std::max<std::int64_t>(FileMapSettings().WindowBytes, kRegionBytes);
    if (const std::uint8_t* at = map_.Map(from, window, end)) {
      data_ = const_cast<std::uint8_t*>(at);
      base_ = from;
      length_ = end - from;
      ++version_;
      if (End() >= wantEnd || End() < mapSize_) return true;
    }
  }
  LeaveMap(keepFrom);
  return false;
}

void TRegionReader::LeaveMap(std::int64_t keepFrom) {
  // What the scan still needs of the map (less than a window and a block) goes to the buffer.
  const std::int64_t from = std::clamp(keepFrom, base_, End());
  const std::int64_t kept = std::min(End() - from, capacity_);
  if (data_ != buffer_ && kept > 0) std::memmove(buffer_, At(from), static_cast<std::size_t>(kept));
  if (data_ != buffer_) {
    base_ = from;
    length_ = kept;
  }
  data_ = buffer_;
  map_.Stop();
  readHandle_ = dos::kNoHandle;  // the next read seeks to where the map ended
  ++version_;
}

// The block loop's read: a seek to the offset and one block.
std::int64_t TRegionReader::ReadBlock(std::int64_t offset) {
  if (dos::FileSeek(handle_, offset, dos::TSeekOrigin::Begin) != offset) return -1;
  return dos::FileRead(handle_, data_ + length_, kScanBlockSize);
}

std::int64_t TRegionReader::ReadAhead(std::int64_t offset) {
  std::int64_t read = -1;
  // The handle stands where the last read ended unless a fix wrote through it since.
  if ((handle_ == readHandle_ && offset == readEnd_) ||
      dos::FileSeek(handle_, offset, dos::TSeekOrigin::Begin) == offset)
    read = dos::FileReadSome(handle_, data_ + length_, capacity_ - length_);
  if (read <= 0) return read;
  // A file that fills a whole first read is read on, front to back: read-ahead pays there.
  if (offset == 0 && read == capacity_ - length_) posix_fadvise(handle_, 0, 0, POSIX_FADV_SEQUENTIAL);
  readHandle_ = handle_;
  readEnd_ = offset + read;
  return read;
}

void TRegionReader::Overwrite(std::int64_t offset, const std::uint8_t* bytes, int count) {
  if (count <= 0) return;
  // Only a run that cannot change a file maps it: a fix's bytes go to the buffer.
  std::memcpy(data_ + (offset - base_), bytes, static_cast<std::size_t>(count));
  ++version_;
}

void TRegionReader::Keep(std::int64_t from) {
  if (from <= base_) return;
  const std::int64_t drop = std::min(from - base_, length_);
  std::memmove(data_, data_ + drop, static_cast<std::size_t>(length_ - drop));
  base_ += drop;
  length_ -= drop;
}

}  // namespace tolvane
