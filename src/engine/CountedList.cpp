/*
 * Appends file records and their path text to heap blocks that stay put, so growing the outer
 * vectors moves only the block pointers.
 */
#include "engine/CountedList.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tolvane {

void TCountedList::push_back(std::string_view path, const dos::TFileEntry& entry) {
  // At size_ 1024 a second block starts and the new file takes its index 0.
  if (size_ % kBlockFiles == 0) files_.push_back(std::make_unique_for_overwrite<TCountedFile[]>(kBlockFiles));
  char* text;
  // With 100 bytes left, a 300-byte path opens a new 65536-byte block, leaving 65236; the old 100
  // stay unused.
  if (path.size() > roomLeft_) {
    // A path longer than a block gets a block of its own size; the room left stays for the next.
    const std::size_t length = std::max(path.size(), kTextBlock);
    text_.push_back(std::make_unique_for_overwrite<char[]>(length));
    text = text_.back().get();
    if (length == kTextBlock) {
      room_ = text + path.size();
      roomLeft_ = kTextBlock - path.size();
    }
  } else {
    text = room_;
    room_ += path.size();
    roomLeft_ -= path.size();
  }
  // An empty path in a new list leaves text null, which memcpy must not get.
  if (!path.empty()) std::memcpy(text, path.data(), path.size());
  TCountedFile& file = files_.back()[size_ % kBlockFiles];
  file.Path = std::string_view(text, path.size());
  file.Size = entry.Size;
  file.Time = entry.Time;
  file.Attr = entry.Attr;
  file.HostTime = entry.HostTime;
  ++size_;
}

TCountedList& TCountedList::operator=(TCountedList&& other) noexcept {
  if (this == &other) return *this;
  files_ = std::move(other.files_);
  text_ = std::move(other.text_);
  size_ = std::exchange(other.size_, 0);
  // Reset, or a later push_back on the other list would write into text this one now owns.
  room_ = std::exchange(other.room_, nullptr);
  roomLeft_ = std::exchange(other.roomLeft_, 0);
  other.files_.clear();
  other.text_.clear();
  return *this;
}

void TCountedList::clear() {
  files_.clear();
  text_.clear();
  size_ = 0;
  room_ = nullptr;
  roomLeft_ = 0;
}

}  // namespace tolvane
