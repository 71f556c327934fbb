// Compiling match and replacement strings.
#include <gtest/gtest.h>

#include "PatternTestUtil.h"

namespace tolvane::test {
namespace {

struct TCompileCase {
  const char* text;
  const char* elements;
  int matchLen;
};

class CompileMatch : public ::testing::TestWithParam<TCompileCase> {};

TEST_P(CompileMatch, GivesElementsAndPositions) {
  const TCompileCase& c = GetParam();
  const TMMatch r = Compile(c.text);
  EXPECT_EQ(DescribeMatch(r), c.elements) << '"' << c.text << '"';
  EXPECT_EQ(r.MatchLen, c.matchLen) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Notation, CompileMatch,
    ::testing::Values(
        // the worked example, spaced and packed with filler letters
        TCompileCase{"12 34 ?? [56 78] %1 %1 9A", "b12 b34 ?3F a56 a78 v01 v01 b9A", 7},
        TCompileCase{"12GK34??[5678]%1%1Q9a", "b12 b34 ?3F a56 a78 v01 v01 b9A", 7},
        TCompileCase{"12gk34??[5678]%1%1q9A", "b12 b34 ?3F a56 a78 v01 v01 b9A", 7},
        // hex digits and their followers
        TCompileCase{"B4", "bB4", 1}, TCompileCase{"b4", "bB4", 1}, TCompileCase{"12GH34", "b12 b34", 2},
        TCompileCase{"0x1F", "b01 b0F", 2}, TCompileCase{"1 2", "b01 b02", 2},
        TCompileCase{"FF 80 7f", "bFF b80 b7F", 3}, TCompileCase{"1]23", "b01 b23", 2},
        TCompileCase{"1?2", "b01 b02", 2},   // the "?" after a lone digit is its separator
        TCompileCase{"1;23", "b01 b23", 2},  // so is a ";" there: reading goes on
        // comments and control characters where an element begins
        TCompileCase{"12 34 ; comment", "b12 b34", 2}, TCompileCase{"12\t34", "b12", 1}, TCompileCase{"12 ;", "b12", 1},
        // any byte
        TCompileCase{"?", "?3F", 1}, TCompileCase{"12 ?", "b12 ?3F", 2}, TCompileCase{"???", "?3F ?3F", 2},
        TCompileCase{"?12", "?3F b12", 2},
        // variables
        TCompileCase{"%", "v00", 1}, TCompileCase{"12 %", "b12 v00", 2}, TCompileCase{"%A %9", "v0A v09", 2},
        TCompileCase{"%G5", "v05", 1}, TCompileCase{"% 5", "v00 b05", 2}, TCompileCase{"%F", "v0F", 1},
        // gaps
        TCompileCase{"*5 12", "g50 b12", 2}, TCompileCase{"*05 12", "g05 b12", 2}, TCompileCase{"*FF", "gFF", 1},
        TCompileCase{"*", "g00", 1}, TCompileCase{"*1", "g10", 1},
        // brackets
        TCompileCase{"[12 34][56 78]", "a12 a34 a56 a78", 2}, TCompileCase{"12 [34 56]", "b12 a34 a56", 2},
        TCompileCase{"[12 ?? 34]", "a12 ?3F a34", 2}, TCompileCase{"[12 [34]", "a12 a34", 1},
        TCompileCase{"[12", "a12", 0}, TCompileCase{"[1]", "a01", 0},  // the "]" is the digit's separator
        // positions without elements, and nothing at all
        TCompileCase{"]]", "", 2}, TCompileCase{"", "", 0}, TCompileCase{"xyz ,.", "", 0}));

TEST(CompileMatch, KeepsAt255CharactersAndResetsReplacement) {
  EXPECT_EQ(Compile(std::string(300, ']')).MatchLen, 255);
  TMMatch r = Compile(std::string(300, '?'));  // 255 characters are read: 128 elements
  EXPECT_EQ(r.MatchLen, 128);
  EXPECT_EQ(r.ElementCount(), 128);

  ParseRepl(r, "11 22");
  ParseMatch(r, "12 34 56");
  EXPECT_EQ(DescribeRepl(r), "b00 b00 b00");
}

struct TReplCase {
  const char* match;
  const char* repl;
  const char* positions;
};

class CompileRepl : public ::testing::TestWithParam<TReplCase> {};

TEST_P(CompileRepl, FillsMatchLenPositions) {
  const TReplCase& c = GetParam();
  const TMMatch r = Compile(c.match, c.repl, true);
  EXPECT_EQ(DescribeRepl(r), c.positions) << '"' << c.repl << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Notation, CompileRepl,
    ::testing::Values(TReplCase{"12 34 ?? [56 78] %1 %1 9A", "12 34 ?? 00 %1 90 9A", "b12 b34 ?3F b00 v01 b90 b9A"},
                      TReplCase{"12 34 ?? [56 78] %1 %1 9A", "12 34 ?? 00", "b12 b34 ?3F b00 ?3F ?3F ?3F"},
                      TReplCase{"11 22 33", "12 ; 34", "b12 ?3F b34"},  // ";" keeps one position, reading goes on
                      TReplCase{"11 22 33", "?;", "?3F ?3F ?3F"},
                      TReplCase{"11 22", "12 34 56 78", "b12 b34"},  // the excess is ignored
                      TReplCase{"11 22 33", "*[12] x,", "b12 ?3F ?3F"},
                      TReplCase{"11 22", "1?", "b01 ?3F"},  // the "?" after the lone digit is consumed
                      TReplCase{"11 22", "%A%", "v0A v00"}, TReplCase{"11 22 33", "", "?3F ?3F ?3F"},
                      TReplCase{"11", "1P2", "b12"}, TReplCase{"", "12 34", ""}));

}  // namespace
}  // namespace tolvane::test
