#pragma once
// The files the counting pass counted, in walk order, with their entries as listed then: the
// scan on several jobs takes its files from here instead of listing the tree once more. A count
// of many small files keeps one of these per file, so keeping one costs no allocation of its
// own: the paths go into large blocks of text, the files into blocks of a thousand, and nothing
// moves once kept (the views stay valid while the list lives, also when it is moved).
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/DosFs.h"

namespace tolvane {

struct TCountedFile {
  std::string_view Path;  // the full DOS path, kept by the list
  std::int64_t Size = 0;
  std::uint32_t Time = 0;
  std::uint8_t Attr = 0;
  timespec HostTime{};

  // Whether the entry is the one counted (size, times and attributes alike).
  bool Same(const dos::TFileEntry& entry) const {
    return Size == entry.Size && Time == entry.Time && Attr == entry.Attr && HostTime.tv_sec == entry.HostTime.tv_sec &&
           HostTime.tv_nsec == entry.HostTime.tv_nsec;
  }
};

class TCountedList {
 public:
  TCountedList() = default;
  // A list moved from is empty.
  TCountedList(TCountedList&& other) noexcept { *this = std::move(other); }
  TCountedList& operator=(TCountedList&& other) noexcept;
  TCountedList(const TCountedList&) = delete;
  TCountedList& operator=(const TCountedList&) = delete;

  void push_back(std::string_view path, const dos::TFileEntry& entry);
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const TCountedFile& operator[](std::size_t k) const { return files_[k / kBlockFiles][k % kBlockFiles]; }
  void clear();

 private:
  static constexpr std::size_t kBlockFiles = 1024;
  static constexpr std::size_t kTextBlock = 64 * 1024;
  std::vector<std::unique_ptr<TCountedFile[]>> files_;
  std::vector<std::unique_ptr<char[]>> text_;
  std::size_t size_ = 0;
  char* room_ = nullptr;  // the free part of the last text block
  std::size_t roomLeft_ = 0;
};

}  // namespace tolvane
