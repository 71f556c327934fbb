/*
 * Keeps instances as packed bytes in one string, with an index of line numbers and offsets beside
 * it. Put appends a record and its index entry; Get finds the entry by binary search and reads the
 * fields back through TReader. The bytes carry no field names or types, so Put and Get must name
 * the same fields in the same order and widths.
 */
#include "app/InstanceStore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tolvane::app {
namespace {

// Copies the value's bytes as they lie in memory, so T must be a plain type without pointers of
// its own.
template <typename T>
void PutValue(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The size goes first, as eight bytes, so that data with zero bytes in it reads back whole.
void PutBytes(std::string& out, const void* data, std::size_t size) {
  PutValue(out, static_cast<std::uint64_t>(size));
  out.append(static_cast<const char*>(data), size);
}

class TReader {
 public:
  TReader(const std::string& packed, std::size_t at) : packed_(packed), at_(at) {}
  template <typename T>
  T Value() {
    // memcpy because values lie unaligned: a file name of 5 characters takes 8 + 5 bytes, so the
    // next field starts 13 bytes into the record.
    T value;
    std::memcpy(&value, packed_.data() + at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  // A view into the buffer, good only until the store changes; Get copies it into the instance.
  std::string_view Bytes() {
    const auto size = static_cast<std::size_t>(Value<std::uint64_t>());
    const std::string_view bytes(packed_.data() + at_, size);
    at_ += size;
    return bytes;
  }

 private:
  const std::string& packed_;
  std::size_t at_;
};

}  // namespace

void TInstanceStore::Put(int line, const TInstanceView& instance) {
  if (!index_.empty() && index_.back().line >= line) {
    // Not in line order (a line given again): drop the old entries from that line on.
    const auto from = std::lower_bound(index_.begin(), index_.end(), line,
                                       [](const TEntry& entry, int wanted) { return entry.line < wanted; });
    index_.erase(from, index_.end());
  }
  // The offset must be taken before the first append, while the buffer's size is still the
  // record's start.
  index_.push_back({line, packed_.size()});
  PutBytes(packed_, instance.FileName.data(), instance.FileName.size());
  PutValue(packed_, static_cast<std::int64_t>(instance.Position));
  PutValue(packed_, static_cast<std::int32_t>(instance.Hit));
  PutValue(packed_, static_cast<std::int32_t>(instance.MatchLen));
  PutBytes(packed_, instance.Before.data(), instance.Before.size());
  PutBytes(packed_, instance.After.data(), instance.After.size());
  PutBytes(packed_, instance.RecordName.data(), instance.RecordName.size());
  PutValue(packed_, static_cast<std::int32_t>(instance.Number));
  PutValue(packed_, static_cast<std::uint8_t>(instance.Changed ? 1 : 0));
}

std::optional<TInstanceView> TInstanceStore::Get(int line) const {
  const auto found = std::lower_bound(index_.begin(), index_.end(), line,
                                      [](const TEntry& entry, int wanted) { return entry.line < wanted; });
  // lower_bound stops at the first line not below the wanted one, so a line without an instance
  // can land on a later entry.
  if (found == index_.end() || found->line != line) return std::nullopt;
  TReader read(packed_, found->at);
  TInstanceView instance;
  instance.FileName = std::string(read.Bytes());
  instance.Position = read.Value<std::int64_t>();
  instance.Hit = read.Value<std::int32_t>();
  instance.MatchLen = read.Value<std::int32_t>();
  const std::string_view before = read.Bytes();
  instance.Before.assign(before.begin(), before.end());
  const std::string_view after = read.Bytes();
  instance.After.assign(after.begin(), after.end());
  instance.RecordName = std::string(read.Bytes());
  instance.Number = read.Value<std::int32_t>();
  instance.Changed = read.Value<std::uint8_t>() != 0;
  return instance;
}

void TInstanceStore::Clear() {
  // Swapping with an empty temporary frees the memory; clear() would keep the capacity.
  std::vector<TEntry>().swap(index_);
  std::string().swap(packed_);
}

}  // namespace tolvane::app
