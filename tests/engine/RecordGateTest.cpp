// The record gate: a window passes when one of the records matches somewhere in it. Windows that
// hold a record's key but not the record are passed over; every window in which a record
// matches passes, whatever its gaps, brackets and variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/RecordGate.h"
#include "patterns/PatternSet.h"
#include "patterns/PatternTestUtil.h"

namespace tolvane::test {
namespace {

TPatternSet Records(const std::vector<std::string>& matches) {
  TPatternSet patterns;
  for (const std::string& match : matches) {
    auto record = std::make_unique<TMMatch>(Compile(match));
    record->SchemeMask = 1;
    patterns.MatchList.push_back(std::move(record));
  }
  return patterns;
}

bool Passes(const TRecordGate& gate, const std::vector<std::uint8_t>& window, TRecordAnswer& answer) {
  return gate.MatchingRecords(window.data(), static_cast<std::int64_t>(window.size()), answer);
}

bool Passes(const TRecordGate& gate, const std::vector<std::uint8_t>& window) {
  TRecordAnswer answer;
  return Passes(gate, window, answer);
}

std::string Filler(int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += " 90";
  return text;
}

TEST(RecordGateTest, PassesExactlyTheWindowsInWhichARecordMatches) {
  struct TCase {
    const char* what;
    std::vector<std::string> records;
    std::string window;
    bool passes;
  };
  const std::string aam = "81 [E8 E9] 6C 07 [50 88]";
  const std::string gap = "2C 30 *10 3C 50 [72 73]";
  const TCase cases[] = {
      {"the record", {aam}, "90 81 E9 6C 07 88 90", true},
      {"its longest literal run without the brackets beside it", {aam}, "90 81 E9 6C 07 90 90 6C 07 50", false},
      {"a key spelled with a bracket's other byte", {"[D1 D3] E8 05 50 00"}, "90 D3 E8 05 50 00", true},
      {"a byte outside the key's bracket", {"[D1 D3] E8 05 50 00"}, "90 D2 E8 05 50 00", false},
      {"the gap taken empty", {gap}, "2C 30 3C 50 72", true},
      {"the gap at its widest", {gap}, "2C 30" + Filler(16) + " 3C 50 73", true},
      {"the gap one byte too wide", {gap}, "2C 30" + Filler(17) + " 3C 50 73", false},
      {"the key after a gap, its record's start not in the window", {gap}, "30" + Filler(3) + " 3C 50 72", false},
      {"the record at the window's first byte", {"?? ?? 6C 07 B2"}, "11 22 6C 07 B2 90", true},
      {"its key too close to the window's start", {"?? ?? 6C 07 B2"}, "22 6C 07 B2 90 90", false},
      {"the record ending at the window's last byte", {aam}, "90 90 81 E8 6C 07 50", true},
      {"the record cut off by the window's end", {aam}, "90 90 90 81 E8 6C 07", false},
      {"a variable bound twice alike", {"B4 %1 %1 CD 21"}, "B4 05 05 CD 21", true},
      {"a variable bound twice differently", {"B4 %1 %1 CD 21"}, "B4 05 06 CD 21", false},
      {"the second of two records", {aam, "B4 2A CD 21 *30 D4 0A"}, "B4 2A CD 21" + Filler(20) + " D4 0A", true},
      {"each record's key, neither record", {aam, "B4 2A CD 21 *30 D4 0A"}, "81 E9 6C 07 90 B4 2A CD 21 90", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TPatternSet patterns = Records(c.records);
    const auto gate = TRecordGate::Make(patterns, {std::string("\x6C\x07", 2)});
    ASSERT_TRUE(gate);
    EXPECT_EQ(Passes(*gate, Hex(c.window)), c.passes);
  }
}

TEST(RecordGateTest, ARecordWithoutAKeyLetsEveryWindowPass) {
  // Only "??", variables and a bracket of more bytes than a key spells out stand next to each other.
  const TPatternSet patterns = Records({"81 E9 6C 07", "%1 ?? [11 22 33 44 55 66 77 88 99] ?? 6C *04 07"});
  EXPECT_FALSE(TRecordGate::Make(patterns, {}));
}

// Random records over a few byte values (gaps, brackets, variables, "??") and random windows:
// the gate never passes over a window in which a record matches, and passes over most others;
// where it can tell, it names exactly the records that match; every pass of its filter gives the
// same answer.
TEST(RecordGateTest, NeverPassesOverAWindowInWhichARecordMatches) {
  std::mt19937 random(7);
  const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const auto letter = [&] { return 0x11 * between(1, 4); };
  const auto hex = [](int value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string{kDigits[(value >> 4) & 15], kDigits[value & 15]};
  };
  int matched = 0;
  int passedOver = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> strings;
    for (int r = between(1, 3); r > 0; --r) {
      std::string match = hex(letter()) + " " + hex(letter()) + " ";
      for (int e = between(1, 6); e > 0; --e) {
        switch (between(0, 7)) {
          case 0: match += "?? "; break;
          case 1: match += "[" + hex(letter()) + " " + hex(letter()) + "] "; break;
          case 2: match += "%" + std::to_string(between(0, 2)) + " "; break;
          case 3: match += "*0" + std::to_string(between(1, 5)) + " "; break;
          default: match += hex(letter()) + " "; break;
        }
      }
      strings.push_back(match + hex(letter()));
    }
    const TPatternSet patterns = Records(strings);
    const auto gate = TRecordGate::Make(patterns, {});
    ASSERT_TRUE(gate);
    for (int w = 0; w < 50; ++w) {
      // Short windows go through the table alone, longer ones through the vector passes too.
      std::vector<std::uint8_t> window(static_cast<std::size_t>(between(0, w % 2 == 0 ? 40 : 300)));
      for (std::uint8_t& b : window) b = static_cast<std::uint8_t>(between(0, 3) == 0 ? 0x90 : letter());
      std::vector<bool> found;
      for (const auto& record : patterns.MatchList) found.push_back(Find(*record, window) >= 0);
      const bool matches = std::find(found.begin(), found.end(), true) != found.end();
      gate->LimitPass(TSchemePass::Table);
      TRecordAnswer answer;
      const bool passes = Passes(*gate, window, answer);
      if (answer.Known) {
        EXPECT_EQ(answer.Matching, found) << ::testing::PrintToString(strings) << " in " << HexOf(window);
      }
      for (const TSchemePass pass : {TSchemePass::Avx2, TSchemePass::Avx512}) {
        gate->LimitPass(pass);
        TRecordAnswer wider;
        EXPECT_EQ(Passes(*gate, window, wider), passes) << ::testing::PrintToString(strings) << " in " << HexOf(window);
        EXPECT_EQ(wider.Known, answer.Known);
        if (wider.Known) {
          EXPECT_EQ(wider.Matching, answer.Matching);
        }
      }
      if (matches) {
        EXPECT_TRUE(passes) << ::testing::PrintToString(strings) << " in " << HexOf(window);
        ++matched;
      }
      passedOver += !passes;
    }
  }
  EXPECT_GT(matched, 1000);
  EXPECT_GT(passedOver, 5000);
}

}  // namespace
}  // namespace tolvane::test
