// Short texts, the format operation, number conversion and the reading of text-file lines.
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "text/Errors.h"
#include "text/Format.h"
#include "text/Text.h"
#include "text/TextFile.h"

namespace tolvane::test {
namespace {

TEST(FormatTest, Directives) {
  // The length is given because construction from the literal alone would stop at the zero byte
  // and leave just "a".
  const std::string withNul("a\0b", 3);  // outlives the table's views
  const struct {
    const char* format;
    std::initializer_list<FormatArg> args;
    std::string expected;
  } cases[] = {
      {"There are %d kinds of pattern", {42}, "There are 42 kinds of pattern"},
      {"[%3d]", {5}, "[  5]"},
      {"[%3d]", {-5}, "[ -5]"},
      {"[%3d]", {1234}, "[1234]"},  // wider numbers are never cut
      {"[%4d]", {7}, "[   7]"},
      {"[%4d]", {-123}, "[-123]"},
      {"%d", {-9223372036854775807LL}, "-9223372036854775807"},
      {"%f KB", {2.5}, "2.50 KB"},
      {"%f", {3}, "3.00"},
      {"%f", {1234567.891}, "1234567.89"},
      {"100%%", {}, "100%"},
      {"%s%%%s", {"a", "b"}, "a%b"},
      {"File %s at %d", {"C:\\X.EXE", 10}, "File C:\\X.EXE at 10"},
      {"%s", {withNul}, withNul},
      {"[%4s]", {"ab"}, "[  ab]"},
      {"[%2s]", {"abc"}, "[abc]"},
      {"%d%%, %s and %d", {0, "", 123456789012LL}, "0%,  and 123456789012"},
      {"no directive", {}, "no directive"},
      {"", {}, ""},
  };
  std::string reused = "what the last line left";  // FormatTo replaces it, in the same order
  for (const auto& c : cases) {
    EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
    // The same string goes through all rows, so text left by a longer result would show in a
    // shorter one. The last row expects it to become empty again.
    FormatTo(reused, c.format, c.args);
    EXPECT_EQ(reused, c.expected) << c.format;
  }
}

// The limit applies to the whole result, not to an argument: "ab" and 300 characters make 302, of
// which "ab" and 253 are kept.
TEST(FormatTest, ResultsAreCutAt255AndFormatUncutIsNot) {
  const std::string long300(300, 'x');
  EXPECT_EQ(Format("%s", {long300}), long300.substr(0, 255));
  EXPECT_EQ(Format("ab%s", {long300}).size(), 255u);
  EXPECT_EQ(FormatUncut("ab%s", {long300}), "ab" + long300);
  EXPECT_EQ(Format("%s", {std::string(255, 'y')}), std::string(255, 'y'));
  std::string out;
  FormatTo(out, "ab%s", {long300});
  EXPECT_EQ(out, Format("ab%s", {long300}));
}

// Covers missing arguments, wrong types, an argument left over, a directive that breaks off and
// letters or flags that are not supported. Conversion is one-sided: the table above lets %f take
// the integer 3, while %s refuses 5 here.
TEST(FormatTest, ADirectiveWithoutAFittingArgumentIsAProgramFault) {
  const struct {
    const char* format;
    std::initializer_list<FormatArg> args;
  } cases[] = {
      {"%d", {}},     {"%d", {"text"}}, {"%s", {5}}, {"%f", {"x"}}, {"%d %d", {1}},
      {"%d", {1, 2}}, {"100%", {}},     {"%x", {1}}, {"%3", {1}},   {"%-3d", {1}},
  };
  for (const auto& c : cases) EXPECT_THROW(Format(c.format, c.args), std::logic_error) << c.format;
}

TEST(TextTest, Cut255CapitalsAndComparison) {
  const struct {
    std::string text;
    std::size_t length;
  } cuts[] = {{"", 0},
              {std::string(254, 'a'), 254},
              {std::string(255, 'a'), 255},
              {std::string(256, 'a'), 255},
              {std::string(1000, 'a'), 255}};
  for (const auto& c : cuts) EXPECT_EQ(Cut255(c.text), c.text.substr(0, c.length));

  // The backtick and the brace stand directly before a and after z in ASCII, so a range that is
  // one too wide would change them.
  EXPECT_EQ(UpperCase("tolvn.sys \xE9\xE4 az AZ 09 [`{"), "TOLVN.SYS \xE9\xE4 AZ AZ 09 [`{");  // ASCII only
  EXPECT_TRUE(SameText("Config.sys", "CONFIG.SYS"));
  // These two bytes differ by 0x20, just as ASCII capitals and small letters do, yet they must not
  // compare as equal.
  EXPECT_FALSE(SameText("\xE9", "\xC9"));
  EXPECT_FALSE(SameText("A", "AB"));
  // Pos takes the text to look for first and counts from 1, which leaves 0 free for "not found".
  // "DEVICE=C:\" fills ten places, so the match begins at 11.
  EXPECT_EQ(Pos("TOLVN.SYS", "DEVICE=C:\\TOLVN.SYS 1950"), 11u);
  EXPECT_EQ(Pos("X", "abc"), 0u);
}

// The smallest value needs its own row: its magnitude is one more than LLONG_MAX, so reading the
// digits as a positive number and negating it afterwards would overflow.
TEST(StrToIntTest, WholeDecimalNumbers) {
  const struct {
    const char* text;
    long long value;
  } cases[] = {
      {"0", 0},
      {"1950", 1950},
      {"-1950", -1950},
      {"+12", 12},
      {"007", 7},
      {"-0", 0},
      {"9223372036854775807", LLONG_MAX},
      {"-9223372036854775808", LLONG_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(StrToIntTest, AnythingElseIsAConversionError) {
  for (const char* text : {"", "-", "+", "abc", "19x0", "1950 ", " 1950", "19 50", "0x10", "$10", "1.5", "--1",
                           "9223372036854775808", "-9223372036854775809", "99999999999999999999"}) {
    // Caught by hand because the message is checked too. It must quote the input unchanged,
    // including blanks at either end, and a call that returns normally is reported by ADD_FAILURE.
    try {
      StrToInt(text);
      ADD_FAILURE() << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.BoxText(), std::string("'") + text + "' is not a valid integer value.");
    }
  }
}

TEST(TextLineReaderTest, LinesEndAtCarriageReturnAndTheFileAtCtrlZ) {
  using V = std::vector<std::string>;
  const struct {
    std::string contents;
    V lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\nb\r\n", {"a\nb"}},  // a lone LF is no line end
      {"a\r\r\nb", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"a\r\n\x1a", {"a"}},
      {"a\r\nb\x1a"
       "c\r\nd\r\n",
       {"a", "b"}},
      {"\x1a"
       "a\r\n",
       {}},
      {std::string(300, 'L') + "\r\nnext", {std::string(255, 'L'), "next"}},
      {std::string(255, 'L') + "\r\n", {std::string(255, 'L')}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitTextLines(c.contents), c.lines) << testing::PrintToString(c.contents);
}

TEST(TextLineReaderTest, ReadLineAtTheEndGivesEmptyText) {
  TextLineReader reader("only\r\n");
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "only");
  EXPECT_TRUE(reader.AtEnd());
  // Reading past the end looks just like reading a blank line, so a caller has to ask AtEnd first.
  EXPECT_EQ(reader.ReadLine(), "");
  EXPECT_EQ(WithCrLf("DEVICE=C:\\TOLVN.SYS 1950"), "DEVICE=C:\\TOLVN.SYS 1950\r\n");
}

TEST(ErrorsTest, UserErrorsAndTheSilentAbort) {
  try {
    RaiseUserError("Error! Pattern File %s has %d faults", {"C:\\P.RVX", 2});
    FAIL();
  } catch (const TUserException& e) {
    EXPECT_EQ(e.Message(), "Error! Pattern File C:\\P.RVX has 2 faults");
    EXPECT_EQ(e.BoxText(), "Error! Pattern File C:\\P.RVX has 2 faults.");
  }
  EXPECT_THROW(Abort(), EAbort);
  // The try block below would pass silently if nothing were thrown; this line makes sure that
  // something is.
  EXPECT_THROW(RaiseUserError("%s", {std::string(300, 'e')}), TUserException);
  try {
    RaiseUserError("%s", {std::string(300, 'e')});
  } catch (const TUserException& e) {
    EXPECT_EQ(e.Message().size(), 255u);
  }
}

TEST(ErrorsTest, TheBoxAddsAFullStopOnlyWhereTheMessageHasNone) {
  EXPECT_EQ(ErrorBoxText("Error! Starting year must between 100-9900."), "Error! Starting year must between 100-9900.");
  EXPECT_EQ(ErrorBoxText("File C:\\A.EXE write error"), "File C:\\A.EXE write error.");
  // An empty message has no full stop at its end either, so the box shows a lone one.
  EXPECT_EQ(ErrorBoxText(""), ".");
}

}  // namespace
}  // namespace tolvane::test
