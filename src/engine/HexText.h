#pragma once
// Bytes as the hexadecimal text that the message pane, the fix log and the questions show.
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

// "0".."9", then "A".."F" for a value 0..15.
char HexDigit(int value);

// The first min(limit, available) bytes: two capital digits and a blank per byte, CR LF before
// every 16th byte after the first, cut at 255 characters.
std::string HexText(const std::uint8_t* bytes, int limit, int available);

// Every byte as two capital digits, a blank between bytes ("B4 2A CD 21"), uncut: the bytes an
// instance shows as data (its old and new bytes in a dry run, the --json fields).
std::string SpacedHex(std::string_view bytes);

}  // namespace tolvane
