/*
 * Gives the header reader bounds-checked access to bytes held in memory or in an open DOS file.
 * Byte, Word and Dword all go through the virtual Read, and both versions of Read ask Holds before
 * they copy, so an offset outside the source ends in false. The file source measures its size
 * once, on opening, and later checks use that figure.
 */
#include "explain/ByteSource.h"

#include <cstring>

namespace tolvane::explain {

bool TByteSource::Holds(std::int64_t offset, std::int64_t count) const {
  // Subtracts instead of testing offset + count, which could overflow for values taken from a
  // header. With 100 bytes, offset 98 allows a count of 2 but not 3, and offset 100 allows only 0.
  return offset >= 0 && count >= 0 && offset <= Size() && count <= Size() - offset;
}

bool TByteSource::Byte(std::int64_t offset, std::uint8_t& value) const { return Read(offset, &value, 1); }

bool TByteSource::Word(std::int64_t offset, std::uint16_t& value) const {
  std::uint8_t b[2];
  if (!Read(offset, b, 2)) return false;
  value = static_cast<std::uint16_t>(b[0] | b[1] << 8);
  return true;
}

bool TByteSource::Dword(std::int64_t offset, std::uint32_t& value) const {
  std::uint8_t b[4];
  if (!Read(offset, b, 4)) return false;
  value = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
          static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  return true;
}

bool TMemorySource::Read(std::int64_t offset, void* out, std::int64_t count) const {
  if (!Holds(offset, count)) return false;
  if (count > 0) std::memcpy(out, bytes_.data() + offset, static_cast<std::size_t>(count));
  return true;
}

TFileSource::TFileSource(std::string_view dosPath) : handle_(dos::FileOpen(dosPath, dos::TOpenMode::Read)) {
  if (handle_ == dos::kNoHandle) return;
  size_ = dos::FileSeek(handle_, 0, dos::TSeekOrigin::End);
  // A negative seek result becomes size 0, so Holds refuses every read of one byte or more.
  if (size_ < 0) size_ = 0;
}

TFileSource::~TFileSource() {
  if (handle_ != dos::kNoHandle) dos::FileClose(handle_);
}

bool TFileSource::Read(std::int64_t offset, void* out, std::int64_t count) const {
  if (handle_ == dos::kNoHandle || !Holds(offset, count)) return false;
  if (count == 0) return true;
  if (dos::FileSeek(handle_, offset, dos::TSeekOrigin::Begin) != offset) return false;
  auto* to = static_cast<std::uint8_t*>(out);
  while (count > 0) {  // a read may come back short before the end
    const std::int64_t read = dos::FileRead(handle_, to, count);
    if (read <= 0) return false;
    to += read;
    count -= read;
  }
  return true;
}

}  // namespace tolvane::explain
