// The built program's --explain on scan, deep-scan and fix, and tolvane show.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "explain/ExplainFixture.h"
#include "support/ProgramDrive.h"
#include "support/TerminalRun.h"

namespace tolvane::explain {
namespace {

// "mov ah,2Ah / int 21h / sub cx,76Ch": the fix makes the year's 1900 a 2000.
constexpr std::string_view kPatterns =
    "@ S1\r\nB4 2A CD 21\r\n# SUB1900 1\r\nB4 2A CD 21 81 E9 6C 07\r\n?? ?? ?? ?? ?? ?? D0 ??\r\n";

// Built from the range of bytes and not from a C string, so zero bytes in the program do not cut
// it short.
std::string Fixture(const char* name) {
  const std::vector<std::uint8_t> bytes = test::FixtureBytes(name);
  return {bytes.begin(), bytes.end()};
}

// The output without its explanation lines: six blanks, then the place, a head or a marker,
// or two more blanks and an address (a summary line has more blanks than that).
std::string WithoutExplanations(const std::string& out) {
  std::istringstream in(out);
  std::string kept;
  for (std::string line; std::getline(in, line);) {
    // The length test comes first because line[8] is read. A pane line has a digit among its first
    // blanks and fails the six-blank test. A summary line has blanks at 6 and 8 and is kept; an
    // address line has a blank at 6 but not at 8 and is dropped.
    const bool explanation = line.size() > 8 && line.starts_with("      ") && (line[6] != ' ' || line[8] != ' ');
    // getline removes the line end, so it is put back to let the result equal the plain output
    // byte for byte.
    if (!explanation) kept += line + "\n";
  }
  return kept;
}

// Runs the real program on a fresh drive for each test, with one .COM and one NE file that both
// contain the pattern.
class ExplainCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive.Drive().Write("TOLVANE/Pattern.RVX", kPatterns);
    drive.Drive().Write("APP/YEAR.COM", Fixture("YEAR.COM"));
    drive.Drive().Write("APP/YEARNE.EXE", Fixture("YEARNE.EXE"));
  }
  test::TProgramDrive drive;
};

// Explanations may add lines but must not change the others. A scan writes nothing, yet it shows
// an after list: the code as the pattern's fix would leave it.
TEST_F(ExplainCommandTest, ScanPrintsThePlaceAndTheCodeUnderEachPaneLine) {
  const auto plain = drive.Run({"scan", "C:\\APP"});
  const auto run = drive.Run({"scan", "C:\\APP", "--explain"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(WithoutExplanations(run.out), plain.out);
  // The match in YEARNE.EXE lies at 288, so the reported position is 288 - 32 = 256. The window
  // thus begins in segment 1, and the 32 bytes ahead of the match are summed up as 16 of data and
  // 16 outside every part, not decoded as code.
  EXPECT_EQ(run.out,
            "Search Y2K without Fix in files \"C:\\APP\\*.*\"\n"
            "Count 2 file(s),0.00 MB are scanning\n"
            "  1 C:\\APP\\YEAR.COM,0\n"
            "      COM image (code) CS:0100\n"
            "      before:\n"
            "      > CS:0100  B4 2A                mov ah, 0x2A\n"
            "      > CS:0102  CD 21                int 0x21\n"
            "      > CS:0104  81 E9 6C 07          sub cx, 0x76C\n"
            "        CS:0108  88 0E 11 01          mov [0x0111], cl\n"
            "        CS:010C  B8 00 4C             mov ax, 0x4C00\n"
            "      after:\n"
            "      > CS:0100  B4 2A                mov ah, 0x2A\n"
            "      > CS:0102  CD 21                int 0x21\n"
            "      > CS:0104  81 E9 D0 07          sub cx, 0x7D0\n"
            "        CS:0108  88 0E 11 01          mov [0x0111], cl\n"
            "        CS:010C  B8 00 4C             mov ax, 0x4C00\n"
            "  2 C:\\APP\\YEARNE.EXE,256\n"
            "      NE segment 2 (code) 0002:0000\n"
            "      before:\n"
            "        0001:0000                       (16 bytes of NE segment 1 (data))\n"
            "        00000110                        (16 bytes outside every part)\n"
            "      > 0002:0000  B4 2A                mov ah, 0x2A\n"
            "      > 0002:0002  CD 21                int 0x21\n"
            "      > 0002:0004  81 E9 6C 07          sub cx, 0x76C\n"
            "        0002:0008  89 0E 00 00          mov [0x0000], cx\n"
            "        0002:000C  CB                   ret far\n"
            "      after:\n"
            "        0001:0000                       (16 bytes of NE segment 1 (data))\n"
            "        00000110                        (16 bytes outside every part)\n"
            "      > 0002:0000  B4 2A                mov ah, 0x2A\n"
            "      > 0002:0002  CD 21                int 0x21\n"
            "      > 0002:0004  81 E9 D0 07          sub cx, 0x7D0\n"
            "        0002:0008  89 0E 00 00          mov [0x0000], cx\n"
            "        0002:000C  CB                   ret far\n"
            "2 File(s) Searched 2 instance(s) found in 2 File(s)\n"
            "               0 instance(s) modified in 0 File(s)\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(ExplainCommandTest, DeepScanMarksInstancesOutsideCode) {
  // "6C 07" is the year 1900 as a word: in the NE file's data segment and in its code.
  drive.Drive().Write("TOLVANE/Search.RVX", "@ S\r\n6C 07\r\n# WORD1900 1\r\n6C 07\r\n?? ??\r\n");
  // The word lies at 256 in the data segment, reported as 256 - 32 = 224, and at 294 within the
  // code, reported as 262. The first carries the data mark; the second must not.
  const auto run = drive.Run({"deep-scan", "C:\\APP\\YEARNE.EXE", "--explain"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("  1 C:\\APP\\YEARNE.EXE,224\n      NE segment 1 (data) 0001:0000, in data\n"),
            std::string::npos)
      << run.out;
  // The second lies inside "sub cx,76Ch", which is shown whole: decoding starts where the
  // segment starts.
  EXPECT_NE(run.out.find("  2 C:\\APP\\YEARNE.EXE,262\n      NE segment 2 (code) 0002:0006\n"), std::string::npos)
      << run.out;
  // The match covers just the last two bytes of the instruction, which still gets the marker.
  EXPECT_NE(run.out.find("      > 0002:0004  81 E9 6C 07          sub cx, 0x76C\n"), std::string::npos) << run.out;
}

// The pattern binds the low byte, 6C, and writes it back while 07 becomes 08, so the result reads
// 86Ch. Had the variable not been bound, that byte could not come out right.
TEST_F(ExplainCommandTest, FixShowsWhatItWroteAndAScanWithSeveralJobsExplainsTheSame) {
  // The year's low byte is a variable that the fix writes back: only a match at the hit itself
  // binds it, also when the hit was found on another thread.
  drive.Drive().Write("TOLVANE/Pattern.RVX",
                      "@ S1\r\nB4 2A CD 21\r\n# SUBYEAR 1\r\nB4 2A CD 21 81 E9 %1 07\r\n?? ?? ?? ?? ?? ?? %1 08\r\n");
  // Gives four jobs enough files to share. Their output must still come in the order a single job
  // gives.
  for (int k = 0; k < 6; ++k) drive.Drive().Write("APP/MORE/Y" + std::to_string(k) + ".COM", Fixture("YEAR.COM"));
  const auto one = drive.Run({"scan", "C:\\APP", "--explain", "--jobs", "1"});
  const auto many = drive.Run({"scan", "C:\\APP", "--explain", "--jobs", "4"});
  ASSERT_EQ(one.code, 0) << one.err;
  EXPECT_EQ(many.out, one.out);
  EXPECT_NE(one.out.find("> CS:0104  81 E9 6C 08          sub cx, 0x86C\n"), std::string::npos) << one.out;

  // Comes after both scans because it changes YEAR.COM on disk. What the scan announced as the
  // after list is now what was written.
  const auto fix = drive.Run({"fix", "C:\\APP\\YEAR.COM", "--yes-all", "--explain"});
  ASSERT_EQ(fix.code, 0) << fix.err;
  EXPECT_NE(fix.out.find("  1 C:\\APP\\YEAR.COM,   0 Modified\n      COM image (code) CS:0100\n"), std::string::npos)
      << fix.out;
  // Ties the address to the after heading, so that the same line in the before list cannot satisfy
  // the check.
  EXPECT_NE(fix.out.find("after:\n      > CS:0100  B4 2A"), std::string::npos) << fix.out;
  EXPECT_NE(fix.out.find("> CS:0104  81 E9 6C 08          sub cx, 0x86C\n"), std::string::npos) << fix.out;
}

// At the fix question the code stands above the question, as the desktop's Details do, and is
// not printed again under the pane line.
TEST_F(ExplainCommandTest, TheFixQuestionShowsTheCodeBeforeItAsks) {
  const auto run = test::RunOnTerminal(drive.Program(),
                                       {"--drive", "C=" + drive.Drive().str(), "fix", "C:\\APP\\YEAR.COM", "--explain"},
                                       {{"fix it now?", "y\r"}});
  ASSERT_EQ(run.code, 0) << run.out;
  const auto code = run.out.find("COM image (code) CS:0100");
  const auto question = run.out.find("fix it now?");
  ASSERT_NE(code, std::string::npos) << run.out;
  EXPECT_LT(code, question) << run.out;
  EXPECT_EQ(run.out.find("COM image (code) CS:0100", code + 1), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1 C:\\APP\\YEAR.COM,   0 Modified"), std::string::npos) << run.out;
}

TEST_F(ExplainCommandTest, JsonCarriesThePlaceAndTheInstructionsWithExplain) {
  // The first instance: the line after the run object.
  const auto first = [](const std::string& out) {
    const std::size_t start = out.find('\n') + 1;
    return nlohmann::json::parse(out.substr(start, out.find('\n', start) - start));
  };
  const auto plain = drive.Run({"scan", "C:\\APP\\YEAR.COM", "--json"});
  ASSERT_EQ(plain.code, 0) << plain.err;
  EXPECT_FALSE(first(plain.out).contains("place")) << plain.out;

  const auto scan = drive.Run({"scan", "C:\\APP\\YEAR.COM", "--json", "--explain"});
  ASSERT_EQ(scan.code, 0) << scan.err;
  const nlohmann::json found = first(scan.out);
  EXPECT_EQ(found["place"], "COM image (code) CS:0100");
  EXPECT_EQ(found["in_data"], false);
  EXPECT_EQ(
      found["instructions"]["before"][2],
      (nlohmann::json{{"address", "CS:0104"}, {"bytes", "81 E9 6C 07"}, {"text", "sub cx, 0x76C"}, {"matched", true}}));
  EXPECT_EQ(found["instructions"]["after"][2]["text"], "sub cx, 0x7D0");
  EXPECT_EQ(found["instructions"]["before"][3]["matched"], false);

  // After the fix the file holds the new bytes; the instance still shows what was found.
  const auto fix = drive.Run({"fix", "C:\\APP\\YEAR.COM", "--yes-all", "--json", "--explain"});
  ASSERT_EQ(fix.code, 0) << fix.err;
  const nlohmann::json fixed = first(fix.out);
  EXPECT_EQ(fixed["what"], "fixed");
  EXPECT_EQ(fixed["instructions"]["before"], found["instructions"]["before"]);
  EXPECT_EQ(fixed["instructions"]["after"], found["instructions"]["after"]);
}

TEST_F(ExplainCommandTest, ShowDecodesAtAnyOffset) {
  // Nine bytes hold exactly three instructions, of 4, 4 and 1 bytes. The heading gives the offset
  // in decimal: 0x124 is 292.
  const auto run = drive.Run({"show", "C:\\APP\\YEARNE.EXE", "0x124", "--length", "9"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out,
            "C:\\APP\\YEARNE.EXE,292\n"
            "  NE segment 2 (code) 0002:0004\n"
            "    0002:0004  81 E9 6C 07          sub cx, 0x76C\n"
            "    0002:0008  89 0E 00 00          mov [0x0000], cx\n"
            "    0002:000C  CB                   ret far\n");
  // A decimal offset, as the log gives it, and one in the header.
  EXPECT_EQ(drive.Run({"show", "C:\\APP\\YEARNE.EXE", "292", "--length", "9"}).out, run.out);
  // A trailing h marks a hexadecimal offset too, so 10h is 16. It lies in the DOS stub, which
  // counts as data, and its one byte is shown undecoded.
  EXPECT_EQ(drive.Run({"show", "C:\\APP\\YEARNE.EXE", "10h", "--length", "1"}).out,
            "C:\\APP\\YEARNE.EXE,16\n  NE DOS stub, in data\n    00000010  00                   db 00h\n");
}

TEST_F(ExplainCommandTest, ShowRefusesWhatItCannotShow) {
  const struct {
    std::vector<std::string> args;
    const char* err;
    int code;  // a wrong offset is a wrong argument; the others are errors
  } cases[] = {
      {{"show", "C:\\APP\\YEAR.COM", "12z"}, "'12z' is not a valid offset.\n", 64},
      {{"show", "C:\\APP\\YEAR.COM", "-1"}, "'-1' is not a valid offset.\n", 64},
      {{"show", "C:\\APP\\YEAR.COM", "18"}, "Offset 18 lies past the end of C:\\APP\\YEAR.COM (18 bytes).\n", 2},
      {{"show", "C:\\APP\\NONE.COM", "0"}, "Cannot open file C:\\APP\\NONE.COM.\n", 2},
  };
  for (const auto& c : cases) {
    const auto run = drive.Run(c.args);
    EXPECT_EQ(run.code, c.code) << c.args[2];
    EXPECT_EQ(run.err, c.err) << c.args[2];
    EXPECT_EQ(run.out, "") << c.args[2];
  }
}

}  // namespace
}  // namespace tolvane::explain
