/*
 * Decodes a hexadecimal dump in one pass, holding at most one unpaired digit.
 */
#include "undo/HexBytes.h"

#include "text/Text.h"

namespace tolvane {

namespace {

// 0..15, or -1 for a character that is not a hexadecimal digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string HexToBytes(std::string_view text) {
  std::string bytes;
  int pending = -1;
  // Bytes past the limit are dropped silently while the scan runs on.
  auto append = [&bytes](int value) {
    if (bytes.size() < kShortMax) bytes += static_cast<char>(value);
  };
  for (const char c : text) {
    const int digit = HexValue(c);
    if (digit < 0) {
      // A separator closes a half-read byte: "4D5 A" gives 77 (4 * 16 + 13), then 5, then 10.
      if (pending >= 0) append(pending);
      pending = -1;
    } else if (pending < 0) {
      pending = digit;
    } else {
      append(pending * 16 + digit);
      pending = -1;
    }
  }
  if (pending >= 0) append(pending);
  return bytes;
}

}  // namespace tolvane
