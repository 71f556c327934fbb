// Loading pattern files: entries, skipped lines, headers, masks, sort order and errors.
#include <gtest/gtest.h>

#include "PatternFileFixture.h"
#include "PatternTestUtil.h"
#include "patterns/PatternFile.h"
#include "text/Errors.h"

namespace tolvane::test {
namespace {

using LoadPatternsTest = PatternFileFixture;

// Keeps the order of the list, so the tests can check sorting and contents together.
std::vector<std::string> Names(const TMatchList& list) {
  std::vector<std::string> names;
  for (const auto& r : list) names.push_back(r->Name);
  return names;
}

// The scheme's 3C 5A occurs at the second byte of F_1's match string, which sets bit 0 and gives
// SchemeMask 1. X1 contains the same bytes but keeps mask 0, since only match records are tied to
// schemes. MaxMatchLen is 5 because exclude records count too: X1 is longer than F_1 with its 4.
// The result and the status line count match records alone.
TEST_F(LoadPatternsTest, WorkedExampleFillsTheThreeLists) {
  const std::string path = WritePatternFile("P.RVX", CrLf({"; sample patterns", "@ S1", "3C 5A", "", "# F_1 7",
                                                           "12 3C 5A %1", "12 3C 5B %1", "^ X1", "12 3C 5A 00 77"}));
  TRVXSeek seek;
  EXPECT_EQ(LoadPatterns(seek, path), 1);
  ASSERT_EQ(Names(seek.SchemeList), std::vector<std::string>{"S1"});
  ASSERT_EQ(Names(seek.MatchList), std::vector<std::string>{"F_1"});
  ASSERT_EQ(Names(seek.ExcludeList), std::vector<std::string>{"X1"});
  EXPECT_EQ(DescribeMatch(*seek.SchemeList[0]), "b3C b5A");
  const TMMatch& f = *seek.MatchList[0];
  EXPECT_EQ(f.Number, 7);
  EXPECT_EQ(f.MatchLen, 4);
  EXPECT_EQ(DescribeRepl(f), "b12 b3C b5B v01");
  EXPECT_EQ(f.SchemeMask, 1);
  EXPECT_EQ(seek.SchemeList[0]->SchemeMask, 0);
  EXPECT_EQ(seek.ExcludeList[0]->SchemeMask, 0);
  EXPECT_EQ(seek.ExcludeList[0]->MatchLen, 5);
  EXPECT_EQ(seek.MaxMatchLen, 5);
  EXPECT_EQ(host.status, (std::vector<std::string>{"Creating Patterns ...", "There are 1 kinds of pattern"}));
}

TEST_F(LoadPatternsTest, OnlyCommentsLoadsNothing) {
  TRVXSeek seek;
  EXPECT_EQ(LoadPatterns(seek, WritePatternFile("P.RVX", CrLf({"; a", "", "* b", "\tc", "  ;d"}))), 0);
  EXPECT_TRUE(seek.SchemeList.empty() && seek.MatchList.empty() && seek.ExcludeList.empty());
  EXPECT_EQ(seek.MaxMatchLen, 0);
  EXPECT_EQ(host.status.back(), "There are 0 kinds of pattern");
}

// Only an "@" in the first column makes a scheme; after a space the same marker starts a match
// record, with a replacement line of its own. The match lengths are 2, 3, 4 and 5 in file order,
// so the sorted list, longest first, is the file order reversed.
TEST_F(LoadPatternsTest, HeadersAndLineRules) {
  const std::string path = WritePatternFile(
      "P.RVX", CrLf({"@", "3C",                                             // a scheme with no name
                     " @ SPACED", "3C 01", "\tskipped even here", "3C 02",  // a match record: marker "@"
                     "X1 # F_2", "3C 03 04", "??",                          // leading text before the marker
                     "# F_3,7", "3C 05 06 07", "??",  // "," ends the name; the number word is empty
                     "^ X", "12"}) +
                   "# LAST\r\n3C 08 09 0A 0B");  // ends after the match string
  TRVXSeek seek;
  EXPECT_EQ(LoadPatterns(seek, path), 4);
  EXPECT_EQ(seek.SchemeList[0]->Name, "");
  EXPECT_EQ(seek.SchemeList[0]->Number, 0);
  EXPECT_EQ(Names(seek.MatchList), (std::vector<std::string>{"LAST", "F_3", "F_2", "SPACED"}));
  EXPECT_EQ(DescribeRepl(*seek.MatchList[0]), "?3F ?3F ?3F ?3F ?3F");  // a missing replacement keeps all
  EXPECT_EQ(seek.MatchList[1]->Number, 0);
  EXPECT_EQ(DescribeRepl(*seek.MatchList[3]), "b3C b02");  // the tab line was skipped
  EXPECT_EQ(seek.MaxMatchLen, 5);
}

TEST_F(LoadPatternsTest, LineEndsCtrlZAndLongLines) {
  // A LF alone belongs to the line's text, so a file saved with LF line ends would read as one
  // line and lose its patterns: it is refused with the line, before any record is read (the
  // lists of an earlier load are emptied as ever).
  TRVXSeek seek;
  ASSERT_EQ(LoadPatterns(seek, WritePatternFile("OK.RVX", CrLf({"@ S", "3C", "# F", "3C 01", "??"}))), 1);
  try {
    LoadPatterns(seek, WritePatternFile("LF.RVX", "@ S\n3C\n# F\n3C 01\n3C\n"));
    ADD_FAILURE() << "no error";
  } catch (const TUserException& e) {
    EXPECT_EQ(e.Message(),
              "Pattern File \"C:\\TOLVANE\\LF.RVX\" line 1 ends with LF alone: the lines of a pattern file end "
              "with CR LF");
  }
  EXPECT_TRUE(seek.SchemeList.empty());
  EXPECT_TRUE(seek.MatchList.empty());
  // After a Ctrl-Z nothing is read, a LF there included.
  EXPECT_EQ(LoadPatterns(seek, WritePatternFile("Z.RVX", CrLf({"@ S", "3C", "# F", "3C 01", "??"}) + "\x1A\n\n")), 1);

  // A CR alone ends a line; Ctrl-Z ends the file; only 255 characters of a line are read.
  const std::string longMatch = "3C" + std::string(252, ' ') + "1 22";  // "1" is the 255th character
  TRVXSeek other;
  EXPECT_EQ(LoadPatterns(other, WritePatternFile("CR.RVX", "@ S\r3C\r# F\r" + longMatch + "\r??\r\x1A# G\r3C\r3C\r")),
            1);
  EXPECT_EQ(DescribeMatch(*other.MatchList[0]), "b3C b01");
}

// Scheme j looks for A0 and the digits of j + 10 read as hex, so S0 is A0 10 and S15 is A0 25.
// BOTH contains these two and gets bits 0 and 15, mask 0x8001. The 17th scheme is kept in the list
// but has no bit of its own.
TEST_F(LoadPatternsTest, SchemeBitsFollowFileOrderUpToSixteen) {
  std::string text;
  for (int j = 0; j < 17; ++j) text += CrLf({"@ S" + std::to_string(j), Format("A0 %d", {j + 10})});
  text += CrLf({"# BOTH", "00 A0 10 A0 25 00", "??", "# SIXTEENTH", "A0 25", "??"});
  TRVXSeek seek;
  EXPECT_EQ(LoadPatterns(seek, WritePatternFile("P.RVX", text)), 2);
  EXPECT_EQ(seek.SchemeList.size(), 17u);
  for (const auto& r : seek.MatchList) {
    const unsigned expected = r->Name == "BOTH" ? (1u << 0) | (1u << 15) : 1u << 15;
    EXPECT_EQ(r->SchemeMask, expected) << r->Name;
  }
}

// The first file leaves a MaxMatchLen of 3, from its exclude record. The second has only one-byte
// strings, so a maximum that was not reset would still be 3.
TEST_F(LoadPatternsTest, LoadingAgainEmptiesTheLists) {
  const std::string path = WritePatternFile("P.RVX", CrLf({"@ S", "3C", "# F", "3C 01", "??", "^ X", "3C 02 03"}));
  TRVXSeek seek;
  LoadPatterns(seek, path);
  LoadPatterns(seek, WritePatternFile("Q.RVX", CrLf({"@ S", "3C", "# G", "3C", "??"})));
  EXPECT_EQ(Names(seek.MatchList), std::vector<std::string>{"G"});
  EXPECT_EQ(seek.SchemeList.size(), 1u);
  EXPECT_TRUE(seek.ExcludeList.empty());
  EXPECT_EQ(seek.MaxMatchLen, 1);
}

struct TErrorCase {
  const char* label;
  std::string contents;
  std::string message;
  bool conversion;  // the platform's conversion error instead of a user error
};

class LoadPatternsErrors : public PatternFileFixture, public ::testing::WithParamInterface<TErrorCase> {};

// The message alone is not enough: each handler also checks the flag, so the right text in the
// wrong exception type fails.
TEST_P(LoadPatternsErrors, RaiseTheirMessage) {
  const TErrorCase& c = GetParam();
  const std::string path = WritePatternFile("P.RVX", c.contents);
  TRVXSeek seek;
  try {
    LoadPatterns(seek, path);
    ADD_FAILURE() << c.label << ": no error";
  } catch (const EConvertError& e) {
    EXPECT_TRUE(c.conversion) << c.label;
    EXPECT_EQ(e.Message(), c.message) << c.label;
  } catch (const TUserException& e) {
    EXPECT_FALSE(c.conversion) << c.label;
    EXPECT_EQ(e.Message(), c.message) << c.label;
  }
}

// LATE contains B0 26, which only the last scheme looks for. That scheme is past the sixteen that
// have a bit, so LATE ends with an empty mask and is refused as if no scheme matched.
std::string SeventeenSchemesAndOnlyTheLast() {
  std::string text;
  for (int j = 0; j < 17; ++j) text += CrLf({"@", Format("B0 %d", {j + 10})});
  return text + CrLf({"# LATE", "B0 26", "??"});
}

INSTANTIATE_TEST_SUITE_P(
    Messages, LoadPatternsErrors,
    ::testing::Values(TErrorCase{"no marker", CrLf({"@ S", "3C", "F_1", "3C", "3C"}),
                                 "The pattern file is invalid or has been modified,(F_1)", false},
                      TErrorCase{"spaces where a header is due", CrLf({"@ S", "3C", "   ", "3C"}),
                                 "The pattern file is invalid or has been modified,(   )", false},
                      TErrorCase{"not a number", CrLf({"@ S", "3C", "# F_1 7x", "3C", "3C"}),
                                 "'7x' is not a valid integer value", true},
                      TErrorCase{"past 16 bits", CrLf({"@ S", "3C", "# F_1 40000", "3C", "3C"}),
                                 "'40000' is not a valid integer value", true},
                      TErrorCase{"outside every scheme", CrLf({"@ S", "3C 5A", "# F_1", "3C 5B", "00"}),
                                 "Match record F_1 not Include in scheme record", false},
                      TErrorCase{"no scheme records", CrLf({"# F_1", "3C", "00"}),
                                 "Match record F_1 not Include in scheme record", false},
                      TErrorCase{"empty match string", CrLf({"@ S", "3C"}) + "# EMPTY\r\n",
                                 "Match record EMPTY not Include in scheme record", false},
                      TErrorCase{"only the 17th scheme", SeventeenSchemesAndOnlyTheLast(),
                                 "Match record LATE not Include in scheme record", false},
                      // Lines counted as the reader counts them: CR LF and CR alone.
                      TErrorCase{"a LF alone after CR LF lines", CrLf({"; x", "@ S", "3C"}) + "# F\n3C 01\r\n??\r\n",
                                 "Pattern File \"C:\\TOLVANE\\P.RVX\" line 4 ends with LF alone: "
                                 "the lines of a pattern file end with CR LF",
                                 false},
                      TErrorCase{"a LF alone after CR lines and a blank LF line", "@ S\r3C\r# F\r3C 01\r??\r\n\n",
                                 "Pattern File \"C:\\TOLVANE\\P.RVX\" line 6 ends with LF alone: "
                                 "the lines of a pattern file end with CR LF",
                                 false}),
    [](const auto& info) {
      std::string name;
      for (char ch : std::string(info.param.label)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST_F(LoadPatternsTest, ARecordHeldOnlyByLateSchemesIsToldWhy) {
  TRVXSeek seek;
  EXPECT_THROW(LoadPatterns(seek, WritePatternFile("P.RVX", SeventeenSchemesAndOnlyTheLast())), TUserException);
  EXPECT_EQ(host.messages, std::vector<std::string>{"Match record LATE holds only scheme records after the 16th, and "
                                                    "only the first 16 select match records"});
  // A record outside every scheme has nothing more to be told.
  host.messages.clear();
  EXPECT_THROW(LoadPatterns(seek, WritePatternFile("Q.RVX", CrLf({"@ S", "3C 5A", "# F_1", "3C 5B", "00"}))),
               TUserException);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(LoadPatternsTest, MissingFileAndUnreadableFile) {
  TRVXSeek seek;
  try {
    LoadPatterns(seek, "C:\\TOLVANE\\NONE.RVX");
    ADD_FAILURE() << "no error";
  } catch (const TUserException& e) {
    EXPECT_EQ(e.Message(), "Error! Pattern File \"C:\\TOLVANE\\NONE.RVX\" was not found.");
  }
  // The missing file is reported before the first status text is shown.
  EXPECT_TRUE(host.status.empty());

  const std::string path = WritePatternFile("P.RVX", CrLf({"@ S", "3C"}));
  // A read that fails once the file is there raises the platform's I/O error, not the user error
  // of a missing file.
  dos::InjectFault(dos::TFaultOp::Read, 1, EIO);
  EXPECT_THROW(LoadPatterns(seek, path), EInOutError);
}

// An error does not roll back: BAD has no marker and stops the load, but S and F stay in the
// lists. A caller that catches the error must not take filled lists for a complete load.
TEST_F(LoadPatternsTest, ErrorKeepsTheRecordsLoadedBefore) {
  TRVXSeek seek;
  EXPECT_THROW(LoadPatterns(seek, WritePatternFile("P.RVX", CrLf({"@ S", "3C", "# F", "3C", "??", "BAD", "3C"}))),
               TUserException);
  EXPECT_EQ(seek.SchemeList.size(), 1u);
  EXPECT_EQ(seek.MatchList.size(), 1u);
}

// Equal lengths take the quicksort's order, not the file order.
struct TSortCase {
  std::vector<int> lengths;  // of records named a, b, c, ... in that order
  std::string expected;      // names after the sort
};

class SortByMatchLenCases : public ::testing::TestWithParam<TSortCase> {};

// Names are given in input order, so the joined names show how the records moved. Both bounds of
// the sort are inclusive, hence size - 1.
TEST_P(SortByMatchLenCases, GivesTheQuicksortOrder) {
  TMatchList list;
  char name = 'a';
  for (int length : GetParam().lengths) {
    list.push_back(std::make_unique<TMMatch>());
    list.back()->MatchLen = static_cast<std::int16_t>(length);
    list.back()->Name = std::string(1, name++);
  }
  SortByMatchLen(list, 0, static_cast<int>(list.size()) - 1);
  std::string names;
  for (const auto& r : list) names += r->Name;
  EXPECT_EQ(names, GetParam().expected);
}

// Longer strings come first, and equal ones move in a fixed way: two swap, three are reversed, but
// four give "cdab". A stable sort or a plain reversal would both fail here, so the sort cannot be
// replaced by a library one without changing the order of records.
INSTANTIATE_TEST_SUITE_P(Order, SortByMatchLenCases,
                         ::testing::Values(TSortCase{{2, 2}, "ba"}, TSortCase{{2, 2, 2}, "cba"},
                                           TSortCase{{2, 2, 2, 2}, "cdab"}, TSortCase{{1, 3, 2}, "bca"},
                                           TSortCase{{1, 2, 2, 3}, "dcba"}, TSortCase{{5}, "a"}));

// The same effect seen through a whole load, in the exclude list as well. X2 does not contain the
// scheme's 3C and still loads: exclude records need no scheme.
TEST_F(LoadPatternsTest, EqualLengthsInTheFileChangePlaces) {
  const std::string path = WritePatternFile(
      "P.RVX", CrLf({"@ S", "3C", "# FIRST", "3C 01", "??", "# SECOND", "3C 02", "??", "^ X1", "3C", "^ X2", "3D"}));
  TRVXSeek seek;
  LoadPatterns(seek, path);
  EXPECT_EQ(Names(seek.MatchList), (std::vector<std::string>{"SECOND", "FIRST"}));
  EXPECT_EQ(Names(seek.ExcludeList), (std::vector<std::string>{"X2", "X1"}));
}

}  // namespace
}  // namespace tolvane::test
