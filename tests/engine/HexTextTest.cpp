// HexText: two capital digits and a blank per byte, sixteen to a line, cut at 255.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/HexText.h"

namespace tolvane {
namespace {

// Builds the expected text for bytes whose values run from from up to, but not including, to. The
// break goes in front of every 16th byte after the first, so no break ends the text, while each
// line keeps the blank after its last pair.
std::string Pairs(int from, int to) {
  std::string text;
  for (int k = from; k < to; ++k) {
    if (k > from && (k - from) % 16 == 0) text += "\r\n";
    text += HexDigit(k >> 4);
    // k goes in whole, so HexDigit has to use the low four bits alone: k = 0x51 must give 5, then
    // 1.
    text += HexDigit(k);
    text += ' ';
  }
  return text;
}

TEST(HexTextTest, DigitsAreZeroToNineThenCapitalAToF) {
  std::string digits;
  for (int v = 0; v < 16; ++v) digits += HexDigit(v);
  EXPECT_EQ(digits, "0123456789ABCDEF");
}

TEST(HexTextTest, RendersTheSmallerOfLimitAndAvailable) {
  std::vector<std::uint8_t> bytes(100);
  for (int k = 0; k < 100; ++k) bytes[k] = static_cast<std::uint8_t>(k);
  const std::uint8_t odd[] = {0x00, 0xAB, 0x5F, 0xF0};
  EXPECT_EQ(HexText(odd, 80, 4), "00 AB 5F F0 ");
  EXPECT_EQ(HexText(odd, 2, 4), "00 AB ");
  EXPECT_EQ(HexText(odd, 80, 0), "");
  EXPECT_EQ(HexText(odd, 80, -3), "");
  EXPECT_EQ(HexText(bytes.data(), 16, 100), Pairs(0, 16));
  EXPECT_EQ(HexText(bytes.data(), 17, 100), Pairs(0, 16) + "\r\n10 ");
}

TEST(HexTextTest, AWindowOfEightyBytesIsFiveLinesAndLongerTextsAreCut) {
  std::vector<std::uint8_t> bytes(100);
  for (int k = 0; k < 100; ++k) bytes[k] = static_cast<std::uint8_t>(k);
  const std::string window = HexText(bytes.data(), 80, 100);
  // 80 bytes take 240 characters, and the four breaks between five lines add 8.
  EXPECT_EQ(window.size(), 248u);
  EXPECT_EQ(window, Pairs(0, 80));
  const std::string cut = HexText(bytes.data(), 90, 100);
  EXPECT_EQ(cut.size(), 255u);
  // 82 bytes would take 246 characters and five breaks, 256 in all.
  EXPECT_EQ(cut, Pairs(0, 82).substr(0, 255));  // the 82nd byte without its blank
}

}  // namespace
}  // namespace tolvane
