#include <gtest/gtest.h>

#include <string>

#include "undo/HexBytes.h"

namespace tolvane {
namespace {

struct THexCase {
  const char* text;
  std::string bytes;
};

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out += static_cast<char>(v);
  return out;
}

TEST(HexToBytes, DecodesDumpsAndTheirVariants) {
  const THexCase cases[] = {
      {"", ""},
      {"11 22 33 ", Bytes({0x11, 0x22, 0x33})},
      {"11 22 33", Bytes({0x11, 0x22, 0x33})},            // no blank after the last pair
      {"ab cD Ef", Bytes({0xAB, 0xCD, 0xEF})},            // lower case digits
      {"00 FF 7f", Bytes({0x00, 0xFF, 0x7F})},            // zero byte kept
      {"11,22;33\t44", Bytes({0x11, 0x22, 0x33, 0x44})},  // other separators
      {"5 66 ", Bytes({0x05, 0x66})},                     // a lone digit is a byte of its value
      {"66 5", Bytes({0x66, 0x05})},                      // a lone digit at the end too
      {"112233", Bytes({0x11, 0x22, 0x33})},              // pairs need no separator
      {"123", Bytes({0x12, 0x03})},                       // the odd digit closes at the end
      {"1G2", Bytes({0x01, 0x02})},                       // G is no digit but a separator
      {"  ,, ", ""},                                      // separators alone give nothing
      {"11 \r\n22 ", Bytes({0x11, 0x22})},                // a line end inside a joined dump
  };
  for (const THexCase& c : cases) EXPECT_EQ(HexToBytes(c.text), c.bytes) << '"' << c.text << '"';
}

TEST(HexToBytes, KeepsAtMost255Bytes) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "A5";  // 300 bytes without separators
  const std::string bytes = HexToBytes(text);
  EXPECT_EQ(bytes.size(), 255u);
  EXPECT_EQ(bytes, std::string(255, static_cast<char>(0xA5)));
}

}  // namespace
}  // namespace tolvane
