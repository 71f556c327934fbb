#pragma once
// Reads a match or replacement string one significant character at a time. Filler letters
// G..Z and g..z are skipped wherever they stand, even between the two digits of a byte.
#include <cstddef>
#include <string_view>

namespace tolvane {

class TTokenReader {
 public:
  // The text ended.
  static constexpr int kEnd = -1;
  // A ";" or a control character (tab included).
  static constexpr int kStop = -2;

  explicit TTokenReader(std::string_view text) : text_(text) {}

  // Hex digits give 0..15; every other character its own code (0x80..0xFF unsigned).
  int Next() {
    while (consumed_ < text_.size()) {
      const unsigned char c = static_cast<unsigned char>(text_[consumed_++]);
      if (c < 0x20 || c == ';') return kStop;
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if ((c >= 'G' && c <= 'Z') || (c >= 'g' && c <= 'z')) continue;
      return c;
    }
    return kEnd;
  }

  // Where the next read starts; Rewind(Mark()) puts back what was read since.
  std::size_t Mark() const { return consumed_; }
  void Rewind(std::size_t mark) { consumed_ = mark; }

  static bool IsEndLike(int token) { return token < 0; }
  static bool IsHexDigit(int token) { return token >= 0 && token < 16; }

 private:
  std::string_view text_;
  std::size_t consumed_ = 0;
};

}  // namespace tolvane
