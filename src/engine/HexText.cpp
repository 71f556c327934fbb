/*
 * Turns bytes into capital hexadecimal text, either in length-limited rows of 16 or as one uncut
 * line.
 */
#include "engine/HexText.h"

#include <algorithm>

#include "text/Text.h"

namespace tolvane {

char HexDigit(int value) { return "0123456789ABCDEF"[value & 0x0F]; }

std::string HexText(const std::uint8_t* bytes, int limit, int available) {
  std::string text;
  const int count = std::min(limit, available);
  for (int k = 0; k < count && text.size() < kShortMax; ++k) {
    if (k > 0 && k % 16 == 0) text += "\r\n";
    text += HexDigit(bytes[k] >> 4);
    text += HexDigit(bytes[k]);
    text += ' ';
  }
  // A byte adds three characters at once, so the loop can overshoot: 81 bytes make 253 characters,
  // the 82nd makes 256, and the cut to 255 drops its blank.
  if (text.size() > kShortMax) text.resize(kShortMax);
  return text;
}

std::string SpacedHex(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (!out.empty()) out += ' ';
    out += HexDigit(byte >> 4);
    out += HexDigit(byte);
  }
  return out;
}

}  // namespace tolvane
