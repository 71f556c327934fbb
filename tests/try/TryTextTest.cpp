// The parts of a try that need no emulator: dates, DOS text both ways, the signs of a year fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Errors.h"
#include "try/DosText.h"
#include "try/TryDates.h"
#include "try/YearFaults.h"

namespace tolvane::trial {
namespace {

// A repeated date keeps its first place and is dropped later, and a comma at the end is allowed.
// 2000-02-29 stands because 2000 divides by 400; 2100 does not and has no such day.
TEST(TryDatesTest, ListsKeepOrderAndRefuseWhatDosCannotHold) {
  EXPECT_EQ(ParseTryDates("2000-02-29, 1999-12-31,2000-02-29"), (std::vector<TTryDate>{{2000, 2, 29}, {1999, 12, 31}}));
  EXPECT_EQ(ParseTryDates("2003-01-02,"), (std::vector<TTryDate>{{2003, 1, 2}}));
  for (const char* wrong :
       {"", "1999-02-29", "2100-02-29", "1979-12-31", "2000-13-01", "2000-1-01", "20000101", "2000-01-01,x"})
    EXPECT_THROW(ParseTryDates(wrong), TUserException) << wrong;
  EXPECT_EQ(ParseTryDate("2099-12-31")->Text(), "2099-12-31");
  EXPECT_EQ(DefaultTryDates().size(), 4u);
}

TEST(DosTextTest, LinesOfAProgramsOutput) {
  EXPECT_EQ(DosTextLines("A\r\nB\r\n"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(DosTextLines("A\nB"), (std::vector<std::string>{"A", "B"}));  // a last line without its end
  EXPECT_EQ(DosTextLines("A\r\n\r\nB\r\x1A junk"), (std::vector<std::string>{"A", "", "B"}));  // ^Z ends it
  // The bytes are read as code page 437 and come back as UTF-8. Control characters turn into dots,
  // so the escape sequence leaves its printable rest, "[2J".
  EXPECT_EQ(DosTextLines("\xC9\xCD\xBB \x82t\x07\x1B[2J"),  // box corners, e-acute, a bell and an escape
            (std::vector<std::string>{"\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xC3\xA9t..[2J"}));
  EXPECT_TRUE(DosTextLines("").empty());
}

// CR is what the Enter key gives a DOS program. CR LF must become one CR, not two, and a last line
// without an end gets one, while empty input stays empty.
TEST(DosTextTest, TypedInputEndsEveryLineWithCrAlone) {
  EXPECT_EQ(TypedInput("01-01-00\n\nY"), "01-01-00\r\rY\r");
  EXPECT_EQ(TypedInput("A\r\nB\r\n"), "A\rB\r");
  EXPECT_EQ(TypedInput("A\rB\r"), "A\rB\r");
  EXPECT_EQ(TypedInput(""), "");
}

std::vector<std::string> Shown(std::string_view line, TTryDate date) {
  std::vector<std::string> shown;
  for (const TYearFault& fault : YearFaults(line, date)) shown.push_back(fault.Shown);
  return shown;
}

TEST(YearFaultsTest, SignsOfAYearGoneWrong) {
  const TTryDate y2000{2000, 1, 1}, y2003{2003, 1, 2}, y2026{2026, 12, 24};
  struct TCase {
    const char* line;
    TTryDate date;
    std::vector<std::string> shown;
  };
  // For 2026 the years since 1900 are 126: the tens are 12, and '0' + 12 is '<', hence "<6". A
  // fixed "19" put before 103 gives 19103. The cases without faults hold similar digits in times,
  // counts and longer numbers.
  const std::vector<TCase> cases = {
      {"DATE32 01/01/:0", y2000, {":0"}},
      {"YEAR19 19:0", y2000, {":0"}},
      {"DATE32 24/12/<6 (126)", y2026, {"<6", "126"}},
      {"STAMP19 02-01-19103", y2003, {"19103"}},
      {"DATE32B 01/01/00 (100)", y2000, {"100"}},
      {"BIOSDAT 1900-01-01", y2000, {"1900"}},
      {"CLOCKYR 1903", y2003, {"1903"}},
      {"Today is 31/12/99", y2000, {"99"}},
      {"99-12-31 and 1999", y2003, {"99", "1999"}},
      // What is right, or only looks alike.
      {"DATE32 01/01/00", y2000, {}},
      {"BIOSDAT 2000-01-01", y2000, {}},
      {"STAMP19 02-01-2003", y2003, {}},
      {"12:00:05 on 02-01-03", y2003, {}},
      {"1100 bytes free, 99 files", y2000, {}},
      {"time 19:05", y2000, {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Shown(c.line, c.date), c.shown) << c.line;
  EXPECT_TRUE(YearFaults("DATE32 31/12/99 19:9 (99)", {1999, 12, 31}).empty());  // no fault before 2000
  // At counts from 0: "at 01/01/" fills places 0 to 8, so the ':' stands at 9.
  EXPECT_EQ(YearFaults("at 01/01/:0", y2000).front().At, 9u);
}

}  // namespace
}  // namespace tolvane::trial
