#pragma once
// Random access to the bytes of one file for the header reader: every read is checked against
// the file's size, so a header that points past the end reads nothing instead of out of bounds.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/DosFs.h"

namespace tolvane::explain {

class TByteSource {
 public:
  virtual ~TByteSource() = default;
  virtual std::int64_t Size() const = 0;
  // Copies count bytes from offset into out; false (and out untouched) when any of them lies
  // outside the file or cannot be read.
  virtual bool Read(std::int64_t offset, void* out, std::int64_t count) const = 0;

  // Little-endian words at an offset; false when they lie outside the file.
  bool Byte(std::int64_t offset, std::uint8_t& value) const;
  bool Word(std::int64_t offset, std::uint16_t& value) const;
  bool Dword(std::int64_t offset, std::uint32_t& value) const;
  // True when [offset, offset + count) lies inside the file.
  bool Holds(std::int64_t offset, std::int64_t count) const;
};

// Bytes held in memory (tests, the fuzz target).
class TMemorySource final : public TByteSource {
 public:
  explicit TMemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  bool Read(std::int64_t offset, void* out, std::int64_t count) const override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// A file of the DOS view, opened for reading for the life of the source.
class TFileSource final : public TByteSource {
 public:
  explicit TFileSource(std::string_view dosPath);
  ~TFileSource() override;
  TFileSource(const TFileSource&) = delete;
  TFileSource& operator=(const TFileSource&) = delete;

  bool IsOpen() const { return handle_ != dos::kNoHandle; }
  std::int64_t Size() const override { return size_; }
  bool Read(std::int64_t offset, void* out, std::int64_t count) const override;

 private:
  dos::THandle handle_ = dos::kNoHandle;
  std::int64_t size_ = 0;
};

}  // namespace tolvane::explain
