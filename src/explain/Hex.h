#pragma once
// Numbers as the explanations write them: upper-case hexadecimal, zero-padded.
#include <cstdint>
#include <string>

namespace tolvane::explain {

inline std::string Hex(std::uint64_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  while (digits-- > 0 || value != 0) {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  }
  return text;
}

}  // namespace tolvane::explain
