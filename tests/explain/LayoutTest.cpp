/*
 * Reads layouts from small executables and checks what Locate and ExplainInstance make of them.
 * The tests pass file offsets, and the expected texts hold the addresses those offsets turn into.
 * Whole fixtures settle the place texts and the code mode of each kind. Damaged files are built in
 * memory by Patched and Cut from copies of the fixtures, and ReadLayout has to answer them with a
 * kind rather than an exception.
 */
#include <gtest/gtest.h>

#include "explain/ByteSource.h"
#include "explain/ExeLayout.h"
#include "explain/Explain.h"
#include "explain/ExplainFixture.h"

namespace tolvane::explain {
namespace {

using test::FixtureBytes;

// The file name does double duty: it picks the fixture and is also handed to ReadLayout, which
// needs the extension to recognise a COM file.
struct TPlaceCase {
  const char* file;
  std::int64_t offset;
  const char* place;
};

// The addresses follow from where each part starts in the file. A COM image loads at 0100, so
// offset 4 is CS:0104. The MZ header takes 0x20 bytes, so offset 0x42 is image byte 0x22, which is
// paragraph 2 plus 2, or 0002:0002. The PE section .text starts at 0x200 in the file and at
// 00401000 in memory, so 0x205 becomes 00401005.
TEST(Layout, TellsThePlaceOfAnOffsetInEachKindOfFile) {
  const TPlaceCase cases[] = {
      {"YEAR.COM", 4, "COM image (code) CS:0104"},
      {"YEAR.EXE", 0x10, "MZ header"},
      {"YEAR.EXE", 0x28, "MZ segment 0000 (code) 0000:0008"},
      {"YEAR.EXE", 0x42, "MZ segment 0002 (data) 0002:0002"},
      {"YEARNE.EXE", 0x10, "NE DOS stub"},
      {"YEARNE.EXE", 0x50, "NE header and tables"},
      {"YEARNE.EXE", 0x104, "NE segment 1 (data) 0001:0004"},
      {"YEARNE.EXE", 0x128, "NE segment 2 (code) 0002:0008"},
      {"YEARNE.EXE", 0x140, "NE relocations of segment 2"},
      {"YEARNE.EXE", 0x150, "NE file, outside every part"},
      {"YEARNE.EXE", 0x162, "NE resource 1 (resources) +0002"},
      {"YEARPE.EXE", 0x10, "PE header"},
      {"YEARPE.EXE", 0x205, "PE section .text (code) 00401005"},
      {"YEARPE.EXE", 0x400, "PE section .data (data) 00402000"},
      {"YEARPE.EXE", 0x610, "PE section .rsrc (resources) 00403010"},
      {"YEARLE.VXD", 0x80, "LE header"},
      {"YEARLE.VXD", 0x206, "LE object 1 (code) 00010006"},
      {"YEARLE.VXD", 0x300, "LE object 2 (data) 00020000"},
  };
  for (const TPlaceCase& c : cases) {
    const std::vector<std::uint8_t> bytes = FixtureBytes(c.file);
    // FixtureBytes returns an empty vector for a file it cannot open, so a missing fixture stops
    // the test here instead of showing up as a wrong place.
    ASSERT_FALSE(bytes.empty()) << c.file;
    // The byte source is a temporary that is gone after this statement; the layout must answer
    // Locate without it.
    const TExeLayout layout = ReadLayout(TMemorySource(bytes), c.file);
    EXPECT_EQ(Locate(layout, c.offset).Text, c.place) << c.file << " at " << c.offset;
  }
}

TEST(Layout, DecodesEachKindInItsOwnMode) {
  const struct {
    const char* file;
    TExeKind kind;
    TCodeMode mode;
  } cases[] = {
      {"YEAR.COM", TExeKind::Com, TCodeMode::Real16},       {"YEAR.EXE", TExeKind::Mz, TCodeMode::Real16},
      {"YEARNE.EXE", TExeKind::Ne, TCodeMode::Protected16}, {"YEARPE.EXE", TExeKind::Pe, TCodeMode::Flat32},
      {"YEARLE.VXD", TExeKind::Le, TCodeMode::Flat32},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> bytes = FixtureBytes(c.file);
    const TExeLayout layout = ReadLayout(TMemorySource(bytes), c.file);
    EXPECT_EQ(layout.Kind, c.kind) << c.file;
    EXPECT_EQ(layout.Mode, c.mode) << c.file;
  }
}

// The same bytes are read under two names. The extension decides, in either letter case, because a
// COM file has no signature to go by.
TEST(Layout, AFileWithoutHeaderIsACOMOnlyByItsName) {
  const std::vector<std::uint8_t> bytes = FixtureBytes("YEAR.COM");
  EXPECT_EQ(ReadLayout(TMemorySource(bytes), "C:\\DOS\\YEAR.com").Kind, TExeKind::Com);
  EXPECT_EQ(Locate(ReadLayout(TMemorySource(bytes), "C:\\DOS\\YEAR.BIN"), 4).Text, "unknown layout");
}

// The header is 4 + 2 + 2 + 2 + 8 = 18 bytes, so the code starts at offset 18, the strategy entry
// 12h. Offset 19 is the interrupt entry 13h. The place text counts from the start of the header,
// without the 0100 that a COM image adds.
TEST(Layout, ADeviceDriverIsOneSegmentFromItsHeader) {
  // FFFF:FFFF, attributes, strategy 12h, interrupt 13h, the name; then the code.
  std::vector<std::uint8_t> bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x80, 0x12, 0x00, 0x13, 0x00,
                                     'T',  'O',  'L',  'V',  'N',  ' ',  ' ',  ' ',  0xCB, 0xCB};
  const TExeLayout layout = ReadLayout(TMemorySource(bytes), "TOLVN.SYS");
  EXPECT_EQ(Locate(layout, 4).Text, "device driver header");
  EXPECT_EQ(Locate(layout, 19).Text, "device driver image (code) CS:0013");
}

// Writes a little-endian value into a copy of a fixture.
struct TPatch {
  std::int64_t at;
  std::uint32_t value;
  int size;  // 1, 2 or 4
};

// Takes the bytes by value, so the caller's fixture stays whole for the next case. Value 0x100
// with size 2 is stored as 00 01. The index is not checked: at + size must lie within the bytes.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, std::initializer_list<TPatch> patches) {
  for (const TPatch& p : patches)
    for (int k = 0; k < p.size; ++k)
      bytes[static_cast<std::size_t>(p.at + k)] = static_cast<std::uint8_t>(p.value >> (8 * k));
  return bytes;
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// Each case spoils one thing in an otherwise whole file. For example, "MZ image smaller than its
// header" sets one page with 0x10 bytes used, a file of 16 bytes, against a header of 4
// paragraphs, 64 bytes. The COM case has 0xFF01 bytes, one more than fits in a 64 KB segment above
// 0100.
TEST(Layout, BrokenAndHostileHeadersGiveUnknownLayout) {
  const auto mz = FixtureBytes("YEAR.EXE");
  const auto ne = FixtureBytes("YEARNE.EXE");
  const auto pe = FixtureBytes("YEARPE.EXE");
  const auto le = FixtureBytes("YEARLE.VXD");
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* name;
  } cases[] = {
      {"empty file", {}, "X.EXE"},
      {"only the signature", {'M', 'Z'}, "X.EXE"},
      {"MZ header cut short", Cut(mz, 20), "X.EXE"},
      {"MZ header longer than the file", Patched(mz, {{8, 0x100, 2}}), "X.EXE"},
      {"MZ image smaller than its header", Patched(mz, {{2, 0x10, 2}, {4, 1, 2}, {8, 4, 2}}), "X.EXE"},
      {"MZ relocations past the end", Patched(mz, {{6, 0xFFFF, 2}}), "X.EXE"},
      {"MZ relocation table past the end", Patched(mz, {{0x18, 0xFFF0, 2}}), "X.EXE"},
      {"NE header cut short", Cut(ne, 0x60), "X.EXE"},
      {"NE segment table past the end", Patched(ne, {{0x40 + 0x1C, 0xFFFF, 2}}), "X.EXE"},
      {"NE segment past the end", Patched(ne, {{0x80 + 8, 0xFFFF, 2}}), "X.EXE"},
      {"NE segment longer than the file", Patched(ne, {{0x80 + 10, 0xFFFF, 2}}), "X.EXE"},
      {"NE alignment shift out of range", Patched(ne, {{0x40 + 0x32, 31, 2}}), "X.EXE"},
      {"NE resource past the end", Patched(ne, {{0x90 + 10, 0xFFFF, 2}}), "X.EXE"},
      {"NE resource shift out of range", Patched(ne, {{0x90, 40, 2}}), "X.EXE"},
      {"NE file cut inside a segment", Cut(ne, 0x130), "X.EXE"},
      {"PE optional header past the end", Patched(pe, {{0x40 + 4 + 16, 0xFFFF, 2}}), "X.EXE"},
      {"PE optional header of an unknown kind", Patched(pe, {{0x58, 0x999, 2}}), "X.EXE"},
      {"PE section table past the end", Patched(pe, {{0x40 + 6, 0xFFFF, 2}}), "X.EXE"},
      {"PE section past the end", Patched(pe, {{0x138 + 20, 0x7FFFFF00, 4}}), "X.EXE"},
      {"PE section longer than the file", Patched(pe, {{0x138 + 16, 0xFFFFFFFF, 4}}), "X.EXE"},
      {"PE file cut inside a section", Cut(pe, 0x500), "X.EXE"},
      {"LE header cut short", Cut(le, 0x80), "X.VXD"},
      {"LE object table past the end", Patched(le, {{0x40 + 0x44, 0x10000000, 4}}), "X.VXD"},
      {"LE page table past the end", Patched(le, {{0x40 + 0x14, 0x10000000, 4}}), "X.VXD"},
      {"LE object's pages past the page table", Patched(le, {{0x104 + 12, 7, 4}}), "X.VXD"},
      {"LE objects that claim the same pages", Patched(le, {{0x104 + 24 + 12, 1, 4}}), "X.VXD"},
      {"LE page past the end", Patched(le, {{0x134 + 2, 0xFF, 1}}), "X.VXD"},
      {"LE page size zero", Patched(le, {{0x40 + 0x28, 0, 4}}), "X.VXD"},
      {"LX page shift out of range", Patched(Patched(le, {{0x41, 'X', 1}}), {{0x40 + 0x2C, 200, 4}}), "X.VXD"},
      {"COM larger than a segment", std::vector<std::uint8_t>(0xFF01, 0x90), "BIG.COM"},
  };
  for (const auto& c : cases) {
    const TExeLayout layout = ReadLayout(TMemorySource(c.bytes), c.name);
    EXPECT_EQ(layout.Kind, TExeKind::Unknown) << c.what;
    // FileSize itself is probed too, the first offset after the last byte.
    for (const std::int64_t offset : {std::int64_t{0}, std::int64_t{0x40}, std::int64_t{0x205}, layout.FileSize})
      EXPECT_EQ(Locate(layout, offset).Text, "unknown layout") << c.what;
    // The bytes are still shown as 16-bit code.
    const std::vector<std::uint8_t> code = {0x81, 0xE9, 0x6C, 0x07};
    // The bytes tell the modes apart: with 16-bit operands 81 E9 takes a two-byte immediate, 6C
    // 07, and the four bytes are one whole instruction. In 32-bit code it would need four
    // immediate bytes and run past the match.
    const TExplanation explanation =
        ExplainInstance(layout, {.Position = 0, .Hit = 0, .MatchLen = 4, .Before = code, .After = {}});
    ASSERT_EQ(explanation.Before.size(), 1u) << c.what;
    EXPECT_EQ(explanation.Before[0].Text, "sub cx, 0x76C") << c.what;
  }
}

// This fixture's header ends at 0x20, so the pointer field at 0x3C lies in the program's own image
// and may hold anything. A value that leads to no known signature must therefore not spoil the MZ
// layout.
TEST(Layout, ANewHeaderPointerThatLeadsNowhereLeavesADosProgram) {
  const auto mz = FixtureBytes("YEAR.EXE");
  // Past the end of the file, and at the pointer itself.
  for (const std::uint32_t pointer : {0x7FFFFFF0u, 0x3Cu}) {
    auto bytes = mz;
    // Sets the length to 0x60, so that the four bytes at 0x3C exist and 0x7FFFFFF0 is far past the
    // end.
    bytes.resize(0x60, 0);
    bytes = Patched(bytes, {{0x3C, pointer, 4}});
    const TExeLayout layout = ReadLayout(TMemorySource(bytes), "X.EXE");
    EXPECT_EQ(layout.Kind, TExeKind::Mz) << pointer;
  }
}

}  // namespace
}  // namespace tolvane::explain
