#pragma once
// Reading back the dumps of the fix log: two hexadecimal digits per byte, separated by blanks
// (or anything else that is not a digit).
#include <string>
#include <string_view>

namespace tolvane {

// Decodes a dump into at most 255 bytes. Digits pair up into bytes, high digit first, in either
// case; any other character separates, and a digit left alone before it (or at the end) stands
// for a byte of its own value.
std::string HexToBytes(std::string_view text);

}  // namespace tolvane
