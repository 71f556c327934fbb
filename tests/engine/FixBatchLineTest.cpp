// The COPYFILE.BAT line: ordinary names as they are, names a DOS prompt would act on quoted,
// names no quoting can carry refused.
#include <gtest/gtest.h>

#include <string>

#include "engine/Fix.h"

namespace tolvane {
namespace {

struct TArgCase {
  std::string path;
  std::string expected;  // empty: refused
};

class CopyFileArgTest : public ::testing::TestWithParam<TArgCase> {};

TEST_P(CopyFileArgTest, QuotesOrRefuses) {
  const TArgCase& c = GetParam();
  const std::optional<std::string> arg = CopyFileArg(c.path);
  if (c.expected.empty()) {
    EXPECT_FALSE(arg.has_value()) << "accepted: " << *arg;
  } else {
    ASSERT_TRUE(arg.has_value());
    EXPECT_EQ(*arg, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Names, CopyFileArgTest,
                         ::testing::Values(
                             // Ordinary names pass unchanged.
                             TArgCase{R"(C:\WIN\SYS.~20)", R"(C:\WIN\SYS.~20)"},
                             TArgCase{R"(C:\APP\MY_PROG-1.EXE)", R"(C:\APP\MY_PROG-1.EXE)"},
                             TArgCase{R"(C:\A~B!#$'@{}`\X.EXE)", R"(C:\A~B!#$'@{}`\X.EXE)"},
                             TArgCase{"C:\\\x84\xE9T\xC9.EXE", "C:\\\x84\xE9T\xC9.EXE"},
                             // A blank, separators and the characters the interpreter acts on go in quotes.
                             TArgCase{R"(C:\MY APPS\A.EXE)", R"("C:\MY APPS\A.EXE")"},
                             TArgCase{R"(C:\A&B.EXE)", R"("C:\A&B.EXE")"}, TArgCase{R"(C:\A^B.EXE)", R"("C:\A^B.EXE")"},
                             TArgCase{R"(C:\A,B.EXE)", R"("C:\A,B.EXE")"}, TArgCase{R"(C:\A;B.EXE)", R"("C:\A;B.EXE")"},
                             TArgCase{R"(C:\A=B.EXE)", R"("C:\A=B.EXE")"}, TArgCase{R"(C:\A+B.EXE)", R"("C:\A+B.EXE")"},
                             TArgCase{R"(C:\(A)[B].EXE)", R"("C:\(A)[B].EXE")"},
                             // "%" is doubled: a batch file expands it even inside quotes.
                             TArgCase{R"(C:\100%\A%1.EXE)", R"("C:\100%%\A%%1.EXE")"},
                             // No quoting carries these.
                             TArgCase{R"(C:\A"B.EXE)", ""}, TArgCase{"C:\\A\rB.EXE", ""}, TArgCase{"C:\\A\nB.EXE", ""},
                             TArgCase{"C:\\A\x1A"
                                      "B.EXE",
                                      ""},
                             TArgCase{"C:\\A\tB.EXE", ""},
                             TArgCase{"C:\\A\x7F"
                                      "B.EXE",
                                      ""},
                             TArgCase{R"(C:\A*.EXE)", ""}, TArgCase{R"(C:\A?.EXE)", ""}, TArgCase{R"(C:\A/B.EXE)", ""},
                             // A DOS prompt may redirect at these even between quotes.
                             TArgCase{R"(C:\A|B.EXE)", ""}, TArgCase{R"(C:\A<B.EXE)", ""},
                             TArgCase{R"(C:\A>B.EXE)", ""}, TArgCase{"", ""}));

TEST(CopyFileLineTest, KeepsTheCopyCommandForOrdinaryNames) {
  EXPECT_EQ(CopyFileLine(R"(C:\WIN\SYS.~20)", R"(C:\WIN\SYS.DLL)"), R"(COPY C:\WIN\SYS.~20 C:\WIN\SYS.DLL)");
}

TEST(CopyFileLineTest, QuotesEachNameOnItsOwn) {
  EXPECT_EQ(CopyFileLine(R"(C:\MY APPS\A.~20)", R"(C:\MY APPS\A.EXE)"),
            R"(COPY "C:\MY APPS\A.~20" "C:\MY APPS\A.EXE")");
}

TEST(CopyFileLineTest, RefusesWhenEitherNameIsUnsafe) {
  EXPECT_EQ(CopyFileLine(R"(C:\A.~20)", "C:\\A\r\nDEL C:\\X.EXE"), "");
  EXPECT_EQ(CopyFileLine(R"(C:\A"B.~20)", R"(C:\A.EXE)"), "");
}

TEST(CopyFileLineTest, RefusesALineThatADosPromptWouldCut) {
  // A DOS prompt runs 127 characters of a batch line; one more would lose part of a name.
  const std::string head = "COPY C:\\";
  const std::string tail = " C:\\A.EXE";
  const std::string fits(127 - head.size() - tail.size(), 'X');
  EXPECT_EQ(CopyFileLine("C:\\" + fits, "C:\\A.EXE").size(), 127u);
  EXPECT_EQ(CopyFileLine("C:\\" + fits + "X", "C:\\A.EXE"), "");
  // Quotes and doubled "%" count in the length.
  const std::string percents(fits.size() / 2, '%');
  EXPECT_EQ(CopyFileLine("C:\\" + percents, "C:\\A.EXE"), "");
}

TEST(ParseCopyFileLine, GivesBackWhatEveryLineNames) {
  const std::pair<const char*, const char*> pairs[] = {
      {R"(C:\WIN\SYS.~20)", R"(C:\WIN\SYS.DLL)"},
      {R"(C:\MY APPS\A.~20)", R"(C:\MY APPS\A.EXE)"},
      {R"(C:\100% A&B\C.~2A)", R"(C:\100% A&B\C.EXE)"},
  };
  for (const auto& [copy, original] : pairs) {
    const std::optional<TCopyLine> parsed = ParseCopyFileLine(CopyFileLine(copy, original));
    ASSERT_TRUE(parsed.has_value()) << copy;
    EXPECT_EQ(parsed->Copy, copy);
    EXPECT_EQ(parsed->Original, original);
  }
  for (const char* other : {"", "REM COPY A B", "COPY A", "COPY \"A B", "COPY A B C", "copy a b x"})
    EXPECT_FALSE(ParseCopyFileLine(other).has_value()) << other;
}

}  // namespace
}  // namespace tolvane
