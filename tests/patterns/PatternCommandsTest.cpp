// The built tolvane program's pattern commands: the listing of "patterns", its errors, and
// "rewrite-patterns" in a program folder given by the drive table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramDrive.h"
#include "support/TempDir.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;
using TRun = TProgramRun;

const std::string kWorked =
    "; sample patterns\r\n@ S1\r\n3C 5A\r\n\r\n# F_1 7\r\n12 3C 5A %1\r\n12 3C 5B %1\r\n^ X1\r\n12 3C 5A 00 77\r\n";

// A drive C: of its own with a copy of the program in C:\TOLVANE, so the home directory and
// its files belong to the test.
class PatternCommandsTest : public ::testing::Test {
 protected:
  TRun Tolvane(std::vector<std::string> args) {
    args.insert(args.begin(), {"--drive", "C=" + drive.str()});
    return tolvane.Run(args);
  }

  TProgramDrive tolvane{};  // the listing runs without the driver line, the rewrite with it
  const TTempDir& drive = tolvane.Drive();
  TTempDir scratch;
};

TEST_F(PatternCommandsTest, ListsEveryRecordInListOrder) {
  const fs::path file = scratch.Write("sample.rvx", kWorked + "^ X2\r\n3C\r\n# F_2 -3\r\n3C 5A [12 34] ?\r\n??\r\n");
  const TRun run = Tolvane({"patterns", file.string()});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out,
            "scheme 0 \"S1\" len=2 match=3C5A\n"
            // equal lengths: the quicksort puts the second first
            "match 0 \"F_2\" number=-3 len=4 mask=0001 match=3C5A[1234]?? repl=????????\n"
            "match 1 \"F_1\" number=7 len=4 mask=0001 match=123C5A%1 repl=123C5B%1\n"
            "exclude 0 \"X1\" len=5 match=123C5A0077\n"
            "exclude 1 \"X2\" len=1 match=3C\n"
            "There are 2 kinds of pattern\n");
}

TEST_F(PatternCommandsTest, DefaultsToPatternRvxInTheHomeDirectory) {
  drive.Write("TOLVANE/Pattern.RVX", kWorked);
  const TRun run = Tolvane({"patterns"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("match 0 \"F_1\""), std::string::npos) << run.out;
}

TEST_F(PatternCommandsTest, LoaderErrorsGoToStandardErrorWithExitTwo) {
  const TRun missing = Tolvane({"patterns"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "Error! Pattern File \"C:\\TOLVANE\\Pattern.RVX\" was not found.\n");

  drive.Write("TOLVANE/BAD.RVX", "@ S\r\n3C\r\n# F_9\r\n12\r\n12\r\n");
  const TRun outside = Tolvane({"patterns", "C:\\TOLVANE\\BAD.RVX"});
  EXPECT_EQ(outside.code, 2);
  EXPECT_EQ(outside.out, "");
  EXPECT_EQ(outside.err, "Match record F_9 not Include in scheme record.\n");

  // An error of one entry's line names the file and the line (comment lines counted too).
  const struct {
    const char* contents;
    const char* err;
  } lines[] = {
      {"@ S\r\n3C\r\n; a comment\r\n# F_1 abc\r\n3C\r\n3D\r\n", "line 4: 'abc' is not a valid integer value.\n"},
      {"@ S\r\n3C\r\nno marker here\r\n3C\r\n3D\r\n",
       "line 3: The pattern file is invalid or has been modified,(no marker here).\n"},
  };
  for (const auto& c : lines) {
    drive.Write("TOLVANE/BAD.RVX", c.contents);
    const TRun bad = Tolvane({"patterns", "C:\\TOLVANE\\BAD.RVX"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.err, std::string("C:\\TOLVANE\\BAD.RVX, ") + c.err);
  }
}

TEST_F(PatternCommandsTest, RewritePatternsWritesBothFilesOfTheProgramFolder) {
  drive.Write("TOLVANE/Pattern.Sav", kWorked);
  drive.Write("TOLVANE/Search.Sav", "@ S\r\ncd 21\r\n# DEEP\r\ncd 21 ?\r\n");
  const TRun run = Tolvane({"rewrite-patterns"});
  ASSERT_EQ(run.code, 0) << run.err;
  const TRun fix = Tolvane({"patterns", "C:\\TOLVANE\\Pattern.RVX"});
  EXPECT_EQ(fix.out,
            "scheme 0 \"0\" len=2 match=3C5A\n"
            "match 0 \"F_0\" number=0 len=4 mask=0001 match=123C5A%1 repl=123C5B%1\n"
            "exclude 0 \"0\" len=5 match=123C5A0077\n"
            "There are 1 kinds of pattern\n");
  const TRun deep = Tolvane({"patterns", "C:\\TOLVANE\\Search.RVX"});
  EXPECT_NE(deep.out.find("match 0 \"F_0\" number=0 len=3 mask=0001 match=CD21?? repl=??????"), std::string::npos)
      << deep.out;

  // The first rewrite after a start gives the same file every time.
  const std::string first = drive.Read("TOLVANE/Pattern.RVX");
  ASSERT_EQ(Tolvane({"rewrite-patterns"}).code, 0);
  EXPECT_EQ(drive.Read("TOLVANE/Pattern.RVX"), first);
}

TEST_F(PatternCommandsTest, RewriteOfASourceWithLfLineEndsFailsAndKeepsThePatternFile) {
  std::string lf = kWorked;
  for (std::size_t at = lf.find('\r'); at != std::string::npos; at = lf.find('\r', at)) lf.erase(at, 1);
  drive.Write("TOLVANE/Pattern.Sav", lf);
  drive.Write("TOLVANE/Search.Sav", "@ S\r\ncd 21\r\n# DEEP\r\ncd 21 ?\r\n");
  drive.Write("TOLVANE/Pattern.RVX", kWorked);
  const TRun run = Tolvane({"rewrite-patterns"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err,
            "Pattern File \"C:\\TOLVANE\\Pattern.Sav\" line 1 ends with LF alone: the lines of a pattern file end "
            "with CR LF.\n");
  EXPECT_EQ(drive.Read("TOLVANE/Pattern.RVX"), kWorked);
  EXPECT_FALSE(fs::exists(drive.path() / "TOLVANE" / "Search.RVX"));
}

TEST_F(PatternCommandsTest, RewritePatternsWithoutSourcesFails) {
  const TRun run = Tolvane({"rewrite-patterns"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "Error! Pattern File \"C:\\TOLVANE\\Pattern.Sav\" was not found.\n");
  EXPECT_FALSE(fs::exists(drive.path() / "TOLVANE" / "Pattern.RVX"));
}

}  // namespace
}  // namespace tolvane::test
