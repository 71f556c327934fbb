#include "engine/RegionReader.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/FileScan.h"

namespace tolvane {

TRegionReader::TRegionReader(dos::THandle& handle, bool readAhead, std::int64_t sizeAtOpen)
    : handle_(handle), readAhead_(readAhead), sizeAtOpen_(sizeAtOpen) {
  thread_local std::vector<std::uint8_t> buffer;  // reused from file to file
  buffer.resize(kRegionBytes + kScanBufferSize);
  data_ = buffer.data();
  capacity_ = readAhead_ ? static_cast<std::int64_t>(buffer.size()) : kScanBufferSize;
  if (handle_ != dos::kNoHandle) {
    // A freshly opened handle stands at the start: the first read needs no seek.
    readHandle_ = handle_;
    readEnd_ = 0;
  }
}

void TRegionReader::Cover(std::int64_t keepFrom, std::int64_t wantEnd) {
  while (End() < wantEnd && !ended_) {
    Keep(keepFrom);
    const std::int64_t read = readAhead_ ? ReadAhead(End()) : ReadBlock(End());
    if (read <= 0) {
      ended_ = true;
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
  std::memcpy(At(offset), bytes, static_cast<std::size_t>(count));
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
