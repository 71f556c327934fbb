#pragma once
// Short texts: every text the program handles (paths, messages, pattern and log lines) is a byte
// string of at most 255 characters. Joining or formatting cuts a longer result at 255, and only
// the places that say so cut.
#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane {

inline constexpr std::size_t kShortMax = 255;

// The first 255 characters of the text.
std::string Cut255(std::string_view text);

// ASCII a..z turned into A..Z; every other byte unchanged. UpperChar is inline: name tests ask it
// of every character of every listed name.
std::string UpperCase(std::string_view text);
constexpr char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Case-insensitive (ASCII) equality, the way file names are compared.
bool SameText(std::string_view a, std::string_view b);

// Position of the first occurrence of needle in text, counted from 1; 0 when absent. Kept for the
// log reader, whose offsets follow the log's 1-based text positions; other code uses find().
std::size_t Pos(std::string_view needle, std::string_view text);

// Decimal text of a number, no padding.
std::string IntToStr(long long value);

// A signed decimal integer. Raises EConvertError "'%s' is not a valid integer value".
long long StrToInt(std::string_view text);

}  // namespace tolvane
