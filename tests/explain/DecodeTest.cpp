/*
 * Checks how file bytes become explanation lines: a place, then instructions with address, bytes
 * and text, the matched ones marked. Most tests go through ExplainFixture, which loads an
 * assembled executable, reads its layout and explains a window of it. They then look either at the
 * explanation's fields or at the lines ExplanationLines makes of them. Two tests need no fixture
 * file and pass their own bytes to DecodeOne or ExplainBytes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "explain/ByteSource.h"
#include "explain/Explain.h"
#include "explain/ExplainFixture.h"

namespace tolvane::explain {
namespace {

using test::FixtureBytes;
using ::testing::ElementsAre;

// The position is a file offset, but hit counts from the window's start: position 1 with hit 3
// marks the instruction at file offset 4.
TExplanation ExplainFixture(const char* file, std::int64_t position, int hit, int matchLen,
                            std::span<const std::uint8_t> after = {}) {
  // Static, so that anything in the result that refers to these bytes stays readable after the
  // return, until the next call replaces them.
  static std::vector<std::uint8_t> bytes;
  bytes = FixtureBytes(file);
  const TExeLayout layout = ReadLayout(TMemorySource(bytes), file);
  // The window runs to the end of the file. A position past that end would make the unsigned size
  // wrap round.
  const std::span<const std::uint8_t> window(bytes.data() + position,
                                             bytes.size() - static_cast<std::size_t>(position));
  return ExplainInstance(layout,
                         {.Position = position, .Hit = hit, .MatchLen = matchLen, .Before = window, .After = after});
}

TEST(Decode, ShowsTheInstructionsOfAnInstanceWithTheMatchMarked) {
  // The window starts at the file's first byte; the match is "sub cx,76Ch" 4 bytes on.
  const TExplanation explanation = ExplainFixture("YEAR.COM", 0, 4, 4);
  // The place line gives the address of the match, not of the window: offset 4 of a .COM, which
  // loads at 0100, is CS:0104.
  EXPECT_THAT(
      ExplanationLines(explanation, "    "),
      ElementsAre("    COM image (code) CS:0104", "      CS:0100  B4 2A                mov ah, 0x2A",
                  "      CS:0102  CD 21                int 0x21", "    > CS:0104  81 E9 6C 07          sub cx, 0x76C",
                  "      CS:0108  88 0E 11 01          mov [0x0111], cl",
                  "      CS:010C  B8 00 4C             mov ax, 0x4C00"));
}

TEST(Decode, AWindowThatStartsInsideAnInstructionIsReadSoThatTheMatchStartsOne) {
  // From its first byte the window would read 2A CD (sub cl, ch) and swallow the match's start.
  const TExplanation explanation = ExplainFixture("YEAR.COM", 1, 3, 4);
  ASSERT_GE(explanation.Before.size(), 3u);
  // Giving up the single byte 2A lets CD 21 decode next, and that ends at file offset 4, just
  // where the match starts.
  EXPECT_EQ(explanation.Before[0].Text, "db 2Ah");
  EXPECT_EQ(explanation.Before[1].Text, "int 0x21");
  EXPECT_TRUE(explanation.Before[2].Marked);
  EXPECT_EQ(explanation.Before[2].Text, "sub cx, 0x76C");
}

TEST(Decode, ShowsTheBytesBeforeAndAfterTheFix) {
  // The fix writes 2000 for 1900: sub cx,7D0h.
  std::vector<std::uint8_t> after = FixtureBytes("YEAR.COM");
  // The instruction 81 E9 6C 07 lies at offsets 4 to 7, so its operand is at 6 and 7, low byte
  // first: D0 07 is 7D0h, or 2000.
  after[6] = 0xD0;
  after[7] = 0x07;
  const TExplanation explanation = ExplainFixture("YEAR.COM", 0, 4, 4, after);
  const std::vector<std::string> lines = ExplanationLines(explanation, "");
  // The place, a head, five instructions, a head and five more make 13 lines, so the marked third
  // instruction stands at 4 and at 10.
  ASSERT_EQ(lines.size(), 1u + 1 + 5 + 1 + 5);
  EXPECT_EQ(lines[1], "before:");
  EXPECT_EQ(lines[4], "> CS:0104  81 E9 6C 07          sub cx, 0x76C");
  EXPECT_EQ(lines[7], "after:");
  EXPECT_EQ(lines[10], "> CS:0104  81 E9 D0 07          sub cx, 0x7D0");
}

TEST(Decode, ReadsEachKindOfCodeInItsOwnMode) {
  // The length tells the modes apart: 81 E9 takes a two-byte operand in 16-bit code, four bytes in
  // all, but a four-byte operand in 32-bit code, six in all.
  const struct {
    const char* file;
    std::int64_t offset;
    int matchLen;
    const char* address;
    const char* text;
  } cases[] = {
      {"YEAR.EXE", 0x29, 4, "0000:0009", "sub cx, 0x76C"},
      {"YEARNE.EXE", 0x124, 4, "0002:0004", "sub cx, 0x76C"},
      {"YEARPE.EXE", 0x205, 5, "00401005", "sub eax, 0x76C"},
      {"YEARLE.VXD", 0x206, 6, "00010006", "sub ecx, 0x76C"},
  };
  for (const auto& c : cases) {
    // With hit 0 the window opens on the match itself, so it must be the first instruction.
    const TExplanation explanation = ExplainFixture(c.file, c.offset, 0, c.matchLen);
    ASSERT_FALSE(explanation.Before.empty()) << c.file;
    EXPECT_TRUE(explanation.Before[0].Marked) << c.file;
    EXPECT_EQ(explanation.Before[0].Address, c.address) << c.file;
    EXPECT_EQ(explanation.Before[0].Text, c.text) << c.file;
  }
}

// A 16-bit address is written as 16-bit code writes it, without a scale of 1; a real scale stays.
TEST(Decode, SixteenBitAddressesHaveNoScaleOfOne) {
  // The displacement byte is signed: FE is -2 and prints as a subtraction.
  const struct {
    TCodeMode mode;
    std::vector<std::uint8_t> bytes;
    const char* text;
  } cases[] = {
      {TCodeMode::Real16, {0x8B, 0x00}, "mov ax, [bx+si]"},
      {TCodeMode::Real16, {0x8B, 0x41, 0x05}, "mov ax, [bx+di+0x05]"},
      {TCodeMode::Real16, {0x8B, 0x47, 0xFE}, "mov ax, [bx-0x02]"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeOne(c.mode, c.bytes, 0x100).Text, c.text);
}

TEST(Decode, AMatchOutsideCodeIsMarkedInData) {
  const struct {
    const char* file;
    std::int64_t offset;
    bool inData;
  } cases[] = {
      {"YEAR.EXE", 0x40, true},     // the data segment
      {"YEAR.EXE", 0x28, false},    // the code segment
      {"YEARNE.EXE", 0x100, true},  // segment 1, data
      {"YEARNE.EXE", 0x160, true},  // the resource
      {"YEARPE.EXE", 0x400, true},  // .data
      {"YEARPE.EXE", 0x10, true},   // the header
      {"YEAR.COM", 0x11, false},    // a .COM is all code
  };
  for (const auto& c : cases) {
    const TExplanation explanation = ExplainFixture(c.file, c.offset, 0, 2);
    EXPECT_EQ(explanation.InData, c.inData) << c.file << " at " << c.offset;
    // The printed place must agree with the field both ways: the suffix appears for data and is
    // absent for code.
    EXPECT_EQ(ExplanationLines(explanation, "")[0].ends_with(", in data"), c.inData) << c.file;
  }
}

TEST(Decode, BytesThatAreNoInstructionAreShownAsBytes) {
  // 0F 04 is no instruction, and 04 alone lacks its operand at the end of the bytes.
  const std::vector<std::uint8_t> bytes = {0x90, 0x0F, 0x04};
  TExeLayout unknown;
  const TExplanation explanation = ExplainBytes(unknown, 0, bytes);
  EXPECT_EQ(explanation.Place, "unknown layout");
  // Only 0F is given up, not the pair, so 04 gets its own try and its own line.
  ASSERT_EQ(explanation.Before.size(), 3u);
  EXPECT_EQ(explanation.Before[0].Text, "nop");
  EXPECT_EQ(explanation.Before[1].Text, "db 0Fh");
  EXPECT_EQ(explanation.Before[2].Text, "db 04h");
  // Without a known layout the address is the plain offset in eight hex digits.
  EXPECT_EQ(explanation.Before[2].Address, "00000002");
}

}  // namespace
}  // namespace tolvane::explain
