// Finding compiled records in buffers and writing replacements.
#include <gtest/gtest.h>

#include "PatternTestUtil.h"

namespace tolvane::test {
namespace {

constexpr const char* kWorked = "12 34 ?? [56 78] %1 %1 9A";

struct TFindCase {
  const char* match;
  const char* buffer;
  int expected;
};

class FindMatchCases : public ::testing::TestWithParam<TFindCase> {};

TEST_P(FindMatchCases, GivesLowestPosition) {
  const TFindCase& c = GetParam();
  TMMatch r = Compile(c.match);
  EXPECT_EQ(Find(r, Hex(c.buffer)), c.expected) << c.match << " in " << c.buffer;
}

INSTANTIATE_TEST_SUITE_P(
    Matching, FindMatchCases,
    ::testing::Values(
        // the worked examples
        TFindCase{kWorked, "00 12 34 FF 78 C3 C3 9A 00", 1}, TFindCase{kWorked, "00 12 34 FF 78 C3 C4 9A 00", -1},
        TFindCase{kWorked, "00 12 34 FF 79 C3 C3 9A 00", -1}, TFindCase{"CD 21 *04 3C 13", "CD 21 AA BB CC 3C 13", 0},
        TFindCase{"CD 21 *04 3C 13", "CD 21 AA BB CC DD EE 3C 13", -1}, TFindCase{"CD 21 *04 3C 13", "CD 21 3C 13", 0},
        TFindCase{"CD 21 *04 3C 13", "CD 21 1 2 3 4 3C 13", 0},
        // variables start afresh at each position
        TFindCase{"%0 %0", "01 02 03 03", 2}, TFindCase{"%B %B", "01 05 05", 1},
        TFindCase{"%1 %2 %1", "01 02 03 01", -1},
        // brackets
        TFindCase{"12 [34 56]", "12 56", 0}, TFindCase{"12 [34 56]", "12 34", 0}, TFindCase{"12 [34 56]", "12 78", -1},
        TFindCase{"[12 34][56 78] 00", "78 00", 0}, TFindCase{"[80 FF] 00", "7F 00 FF 00", 2},
        // any byte and the first-byte start
        TFindCase{"?? 12", "12 12", 0}, TFindCase{"12 ??", "00 12 12 12", 1}, TFindCase{"12 ??", "00 00 12", -1},
        TFindCase{"12 34", "00 00 12 34", 2}, TFindCase{"12 34", "00 12", -1}, TFindCase{"77", "01 02", -1},
        TFindCase{"??", "", -1}, TFindCase{"12", "", -1},
        // gaps at the edges: a gap must start inside the buffer, a final gap spans 0
        TFindCase{"12 *02", "12", -1}, TFindCase{"12 *02", "12 00", 0}, TFindCase{"*02 12", "00 00 12", 0},
        TFindCase{"*01 12", "00 00 12", 1}, TFindCase{"01 *01 02 *01 03", "01 EE 02 03", 0},
        TFindCase{"01 *01 02 *01 03", "01 EE 02 EE EE 03", -1},
        // records that never match
        TFindCase{"", "00 01", -1}, TFindCase{"]]", "00 01", -1}, TFindCase{"[12", "12", -1}));

// Only starts below the limit count; the match found may end past it.
TEST(FindMatchStartLimit, CountsOnlyStartsBelowIt) {
  struct TCase {
    const char* match;
    const char* buffer;
    int limit;
    int expected;
  };
  const TCase cases[] = {
      {"12 34", "00 12 34 12 34", 2, 1},
      {"12 34", "00 12 34 12 34", 1, -1},
      {"?? 12 34", "00 99 12 34", 2, 1},
      {"?? 12 34", "00 99 12 34", 1, -1},
      {"[12 56] 34", "00 00 56 34", 3, 2},
      {"[12 56] 34", "00 00 56 34", 2, -1},
      {"%1 %1 *02 34", "07 07 00 00 34", 1, 0},
      {"%1 %1 *02 34", "00 07 07 00 34", 1, -1},
      {"12 34", "12 34", 0, -1},
      {"12 34", "00 12 34", 100, 1},
  };
  for (const TCase& c : cases) {
    TMMatch record = Compile(c.match);
    TMatchState state;
    const auto buffer = Hex(c.buffer);
    EXPECT_EQ(FindMatch(buffer.data(), static_cast<int>(buffer.size()), record, state, c.limit), c.expected)
        << c.match << " in " << c.buffer << " below " << c.limit;
  }
}

TEST(FindMatchVariables, GapTakesShortestSpanAndKeepsItsBinding) {
  TMMatch r = Compile("12 *03 %1");
  TMatchState s;
  EXPECT_EQ(Find(r, Hex("12 AA BB CC"), s), 0);
  EXPECT_EQ(s.VarValues[1], 0xAA);
}

TEST(FindMatchVariables, BindingsOfAFailedSpanAreUndone) {
  // Span 0 binds %1 to AA and span 1 to 34; only span 2 (BB) lets the rest match.
  TMMatch r = Compile("12 *02 %1 34 %1");
  TMatchState s;
  EXPECT_EQ(Find(r, Hex("12 AA 34 BB 34 BB"), s), 0);
  EXPECT_EQ(s.VarValues[1], 0xBB);
}

// The compiled record is only read: two searches with it at once keep their own bindings, and a
// variable the string does not bind is 0, whatever an earlier search bound.
TEST(FindMatchVariables, EachSearchKeepsItsOwnBindings) {
  const TMMatch r = Compile("B8 %1 %2 ??", "B8 %2 %1 %3", true);
  TMatchState first;
  TMatchState second;
  auto a = Hex("B8 01 02 EE");
  auto b = Hex("00 B8 03 04 EE");
  first.VarValues[3] = 0x77;  // left by a search with another record
  EXPECT_EQ(Find(r, a, first), 0);
  EXPECT_EQ(Find(r, b, second), 1);
  ApplyRepl(a.data(), static_cast<int>(a.size()), 0, r, first);
  ApplyRepl(b.data(), static_cast<int>(b.size()), 1, r, second);
  EXPECT_EQ(HexOf(a), HexOf(Hex("B8 02 01 00")));
  EXPECT_EQ(HexOf(b), HexOf(Hex("00 B8 04 03 00")));
}

TEST(FindMatchVariables, BindingBeforeTheGapStaysBound) {
  TMMatch r = Compile("%1 *02 %1");
  EXPECT_EQ(Find(r, Hex("AA BB CC AA")), 0);
  EXPECT_EQ(Find(r, Hex("AA BB CC DD EE")), -1);
}

TEST(FindMatchVariables, MatchAtReportsBindingsThroughChangedFlag) {
  TMMatch r = Compile("12 %3");
  const auto buffer = Hex("12 9C");
  bool changed = false;
  TMatchState s;
  EXPECT_TRUE(MatchAt(buffer.data(), 2, 0, 0, changed, r, s));
  EXPECT_TRUE(changed);
  EXPECT_TRUE(s.VarBound[3]);
  changed = false;
  EXPECT_TRUE(MatchAt(buffer.data(), 2, 0, 0, changed, r, s));  // already bound to 9C: a compare only
  EXPECT_FALSE(changed);
}

class FindBytesCases : public ::testing::TestWithParam<TFindCase> {};

TEST_P(FindBytesCases, ComparesPlainBytes) {
  const TFindCase& c = GetParam();
  const TMMatch r = Compile(c.match);
  const auto buffer = Hex(c.buffer);
  EXPECT_EQ(FindBytes(buffer.data(), static_cast<int>(buffer.size()), r), c.expected) << c.match << " in " << c.buffer;
}

INSTANTIATE_TEST_SUITE_P(PlainBytes, FindBytesCases,
                         ::testing::Values(TFindCase{"3C 5A", "12 3C 5A 01", 1}, TFindCase{"3C 5A", "3C 3C 5A", 1},
                                           TFindCase{"12 ??", "12 3F", 0}, TFindCase{"12 ??", "12 00", -1},
                                           TFindCase{"%1", "00 01", 1},       // a variable compares as its number
                                           TFindCase{"[12 34]", "34 12", 1},  // MatchLen 1: only the first byte
                                           TFindCase{"12 34", "12 34", 0}, TFindCase{"12 34", "00 12", -1},
                                           TFindCase{"12 34 56", "12 34", -1}, TFindCase{"", "00", -1},
                                           TFindCase{"]]", "00 00", -1}, TFindCase{"12 ]", "12 00", -1}));

struct TReplaceCase {
  const char* match;
  const char* repl;
  const char* buffer;
  int position;  // where to write; the record is first found in the buffer
  const char* after;
};

class ApplyReplCases : public ::testing::TestWithParam<TReplaceCase> {};

TEST_P(ApplyReplCases, WritesWithinTheBuffer) {
  const TReplaceCase& c = GetParam();
  TMMatch r = Compile(c.match, c.repl, true);
  const auto given = Hex(c.buffer);
  // The buffer sits inside guard bytes that must never change.
  std::vector<std::uint8_t> area(given.size() + 8, 0xEE);
  std::copy(given.begin(), given.end(), area.begin() + 4);
  std::uint8_t* buffer = area.data() + 4;
  const int length = static_cast<int>(given.size());
  TMatchState s;
  FindMatch(buffer, length, r, s);
  ApplyRepl(buffer, length, c.position, r, s);
  EXPECT_EQ(HexOf(std::vector<std::uint8_t>(buffer, buffer + length)), HexOf(Hex(c.after)));
  for (int g = 0; g < 4; ++g) {
    EXPECT_EQ(area[g], 0xEE);
    EXPECT_EQ(area[area.size() - 1 - g], 0xEE);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Replacing, ApplyReplCases,
    ::testing::Values(
        TReplaceCase{kWorked, "12 34 ?? 00 %1 90 9A", "00 12 34 FF 78 C3 C3 9A 00", 1, "00 12 34 FF 00 C3 90 9A 00"},
        TReplaceCase{"12 34", "AA BB", "12 34", -1, "12 34"}, TReplaceCase{"12 34", "AA BB", "12 34", 2, "12 34"},
        TReplaceCase{"12 34 56", "AA BB CC", "00 12 34", 1, "00 AA BB"},  // cut at the buffer's end
        // a variable number not below MatchLen leaves the byte
        TReplaceCase{"%5 ?? ?? ?? ??", "%5 %5 ?? ?? ??", "77 00 00 00 00", 0, "77 00 00 00 00"},
        TReplaceCase{"%5 ?? ?? ?? ?? ??", "%5 %5 ?? ?? ?? ??", "77 00 00 00 00 00", 0, "77 77 00 00 00 00"},
        // a variable the match never bound writes the 0 of ParseMatch
        TReplaceCase{"12 ??", "%1 %1", "12 34", 0, "00 00"}));

}  // namespace
}  // namespace tolvane::test
