#pragma once
// Bytes as the hexadecimal text that the message pane, the fix log and the questions show.
#include <cstdint>
#include <string>

namespace tolvane {

// "0".."9", then "A".."F" for a value 0..15.
char HexDigit(int value);

// The first min(limit, available) bytes: two capital digits and a blank per byte, CR LF before
// every 16th byte after the first, cut at 255 characters.
std::string HexText(const std::uint8_t* bytes, int limit, int available);

}  // namespace tolvane
