// tolvane scan and tolvane deep-scan through the built program: the pane lines on standard
// output, the log's bytes, the options, the log question without a terminal, the driver gate,
// errors and exit codes, and Ctrl-C as Stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/ScanFixture.h"
#include "support/ProgramDrive.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Dump;
using test::kMatch;

// One log entry for a hit of the record F_1. The position is where the dump starts, which can lie
// up to 32 bytes before the match itself.
std::string Entry(const std::string& path, int position, const std::string& dump) {
  return "Find In " + path + " at " + std::to_string(position) + ", (F_1)\r\n" + dump + "\r\n\r\n";
}

class ScanCommandTest : public ::testing::Test {
 protected:
  // NOTES.TXT holds the same bytes as A.EXE, so only its name can keep it out of a scan.
  // Search.RVX is left out on purpose of the plain scan; a deep scan has to write its own.
  void SetUp() override {
    drive.Drive().Write("TOLVANE/Pattern.RVX", test::kPatterns);
    drive.Drive().Write("APP/A.EXE", a);
    drive.Drive().Write("APP/NOTES.TXT", a);
    drive.Drive().Write("APP/SUB/B.DLL", b);
  }
  std::string Log() const { return drive.Drive().Read("TOLVANE/RVXFind.Log"); }
  std::string Entries() const {
    // A dump starts 32 bytes before the match and spans at most 80 bytes. For A.EXE that is 1000 -
    // 32 = 968, and the end of the first 1024-byte block leaves 56. In B.DLL the match at 5 has no
    // 32 bytes before it, so the dump starts at 0 and has its full 80.
    return Entry("C:\\APP\\A.EXE", 1000 - 32, Dump(a, 968, 56)) + Entry("C:\\APP\\SUB\\B.DLL", 0, Dump(b, 0, 80));
  }

  test::TProgramDrive drive;
  const std::string a = Bytes(2000, {{1000, kMatch}});
  const std::string b = Bytes(300, {{5, kMatch}});
};

// Compares the whole output, so the order counts too: the files of a directory come before those
// of its subdirectories. The last checks show that a scan leaves the searched file as it was.
TEST_F(ScanCommandTest, PrintsThePaneLinesAndLogsEveryInstance) {
  const auto run = drive.Run({"scan", "C:\\APP"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out,
            "Search Y2K without Fix in files \"C:\\APP\\*.*\"\n"
            "Count 2 file(s),0.00 MB are scanning\n"
            "  1 C:\\APP\\A.EXE,968\n"
            "  2 C:\\APP\\SUB\\B.DLL,0\n"
            "2 File(s) Searched 2 instance(s) found in 2 File(s)\n"
            "               0 instance(s) modified in 0 File(s)\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Log(), Entries());
  EXPECT_EQ(drive.Drive().Read("APP/A.EXE"), a);
  EXPECT_FALSE(fs::exists(drive.Drive().path() / "TOLVANE" / "COPYFILE.BAT"));
}

TEST_F(ScanCommandTest, TargetsAndFilesMayBeHostPathsAndMasks) {
  const fs::path root = drive.Drive().path();
  drive.Drive().Write("ELSEWHERE/MY.RVX", test::kPatterns);
  // Host paths under the drive's root are turned into drive paths, as the first line of the output
  // shows. The mask holds in subdirectories too, which is how B.DLL is found below APP.
  const auto run = drive.Run({"scan", (root / "APP" / "*.DLL").string(), "--patterns",
                              (root / "ELSEWHERE" / "MY.RVX").string(), "--log", (root / "SCAN.LOG").string()});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out,
            "Search Y2K without Fix in files \"C:\\APP\\*.DLL\"\n"
            "Count 1 file(s),0.00 MB are scanning\n"
            "  1 C:\\APP\\SUB\\B.DLL,0\n"
            "1 File(s) Searched 1 instance(s) found in 1 File(s)\n"
            "               0 instance(s) modified in 0 File(s)\n");
  EXPECT_EQ(drive.Drive().Read("SCAN.LOG"), Entry("C:\\APP\\SUB\\B.DLL", 0, Dump(b, 0, 80)));
  // With --log the entries go to the named file alone, and the default log is not even created.
  EXPECT_FALSE(fs::exists(root / "TOLVANE" / "RVXFind.Log"));
}

TEST_F(ScanCommandTest, AllFilesSearchesEveryExtension) {
  const auto run = drive.Run({"scan", "C:\\APP", "--all-files"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("Count 3 file(s),0.00 MB are scanning\n"), std::string::npos) << run.out;
  // NOTES.TXT takes number 2, between A.EXE and the file in SUB, because hits are numbered in the
  // order of the walk.
  EXPECT_NE(run.out.find("  2 C:\\APP\\NOTES.TXT,968\n"), std::string::npos) << run.out;
}

TEST_F(ScanCommandTest, DeepScanUsesTheSearchPatternFile) {
  const auto missing = drive.Run({"deep-scan", "C:\\APP"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.out,
            "Wide Search Y2K in files \"C:\\APP\\*.*\"\n"
            "Count 2 file(s),0.00 MB are scanning\n");
  EXPECT_EQ(missing.err, "Error! Pattern File \"C:\\TOLVANE\\Search.RVX\" was not found.\n");
  EXPECT_FALSE(fs::exists(drive.Drive().path() / "TOLVANE" / "RVXFind.Log"));

  drive.Drive().Write("TOLVANE/Search.RVX", "@ S\r\n3C 5A\r\n# WIDE\r\n3C 5A ??\r\n3C 5A ??\r\n");
  const auto run = drive.Run({"deep-scan", "C:\\APP\\SUB"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out,
            "Wide Search Y2K in files \"C:\\APP\\SUB\\*.*\"\n"
            "Count 1 file(s),0.00 MB are scanning\n"
            "  1 C:\\APP\\SUB\\B.DLL,0\n"
            "1 File(s) Searched 1 instance(s) found in 1 File(s)\n"
            "               0 instance(s) modified in 0 File(s)\n");
  EXPECT_EQ(Log().substr(0, Log().find('\r')), "Find In C:\\APP\\SUB\\B.DLL at 0, (WIDE)");
}

TEST_F(ScanCommandTest, TheLogQuestionIsAnsweredByOptionAndIsCancelUnanswered) {
  const std::string old = "Find In C:\\OLD.EXE at 0, (F_1)\r\n00 \r\n\r\n";
  struct Case {
    std::vector<std::string> answer;
    int code;
    std::string log;
  };
  const Case cases[] = {{{"--log-answer", "yes"}, 0, Entries()},
                        {{"--log-answer", "NO"}, 0, old + Entries()},
                        {{"--log-answer", "cancel"}, 4, old},
                        {{}, 4, old}};
  for (const Case& c : cases) {
    drive.Drive().Write("TOLVANE/RVXFind.Log", old);
    std::vector<std::string> args{"scan", "C:\\APP", "--overwrite-log"};
    args.insert(args.end(), c.answer.begin(), c.answer.end());
    const auto run = drive.Run(args);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_EQ(Log(), c.log);
    // Unanswered, the question still shows on standard error.
    EXPECT_EQ(run.err.find("Warning: If you overwrite log file ,you CAN NOT restore previous repairs."),
              c.answer.empty() ? 0 : std::string::npos);
  }
  // Without --overwrite-log nothing is asked and the log grows.
  drive.Drive().Write("TOLVANE/RVXFind.Log", old);
  EXPECT_EQ(drive.Run({"scan", "C:\\APP", "--log-answer", "yes"}).code, 0);
  EXPECT_EQ(Log(), old + Entries());
  EXPECT_EQ(drive.Run({"scan", "--log-answer", "maybe"}).code, 64);
}

// One tree with every selection rule and window case, scanned by the program as a person would.
TEST_F(ScanCommandTest, ATreeOfFixturesGivesExactlyTheExpectedLines) {
  const test::TTempDir& root = drive.Drive();
  root.Write("TREE/BOUND.EXE", Bytes(1100, {{1022, kMatch}}));  // across the first block's end
  root.Write("TREE/EIGHT.EXE", Bytes(8, {{0, kMatch}}));        // the smallest file selected
  root.Write("TREE/TINY.EXE", Bytes(7, {{0, kMatch}}));         // too small
  root.Write("TREE/EXCL.DLL", Bytes(600, {{100, kMatch}, {104, test::kExclusion}}));
  root.Write("TREE/MAKEFILE", Bytes(10, {{0, kMatch}}));  // no extension: selected
  root.Write("TREE/README.TXT", Bytes(100, {{0, kMatch}}));
  root.Write("TREE/PROG._20", Bytes(100, {{0, kMatch}}));                  // a backup
  root.Write("TREE/PROG.~21", Bytes(100, {{0, kMatch}}));                  // a copy
  root.Write("TREE/TWICE.COM", Bytes(300, {{40, kMatch}, {49, kMatch}}));  // second window after the first hit
  root.Write("TREE/.HIDDEN/IN.EXE", Bytes(100, {{0, kMatch}}));
  root.Write("TREE/SUB/TWICE.COM", Bytes(100, {{20, kMatch}}));

  const auto run = drive.Run({"scan", "C:\\TREE"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out,
            "Search Y2K without Fix in files \"C:\\TREE\\*.*\"\n"
            "Count 6 file(s),0.00 MB are scanning\n"
            "  1 C:\\TREE\\BOUND.EXE,1020\n"
            "  2 C:\\TREE\\EIGHT.EXE,0\n"
            "  3 C:\\TREE\\MAKEFILE,0\n"
            "  4 C:\\TREE\\TWICE.COM,8\n"
            "  5 C:\\TREE\\TWICE.COM,44\n"
            "  6 C:\\TREE\\SUB\\TWICE.COM,0\n"
            "6 File(s) Searched 6 instance(s) found in 5 File(s)\n"
            "               0 instance(s) modified in 0 File(s)\n");

  // On the command line a target that names one file is that file alone; a mask still walks the
  // folders below, as the program's walk does.
  const auto named = drive.Run({"scan", "c:\\tree\\twice.com"});
  EXPECT_EQ(named.code, 0) << named.err;
  EXPECT_EQ(named.out,
            "Search Y2K without Fix in files \"C:\\tree\\twice.com\"\n"  // the target as given
            "Count 1 file(s),0.00 MB are scanning\n"
            "  1 C:\\TREE\\TWICE.COM,8\n"
            "  2 C:\\TREE\\TWICE.COM,44\n"
            "1 File(s) Searched 2 instance(s) found in 1 File(s)\n"
            "               0 instance(s) modified in 0 File(s)\n");
  const auto masked = drive.Run({"scan", "c:\\tree\\twice.co?"});
  EXPECT_EQ(masked.code, 0) << masked.err;
  EXPECT_NE(masked.out.find("2 File(s) Searched 3 instance(s) found in 2 File(s)\n"), std::string::npos) << masked.out;
}

TEST_F(ScanCommandTest, DeepScanReportsTheFirstSchemesHitNotTheLowest) {
  drive.Drive().Write(
      "TOLVANE/Search.RVX",
      "@ S1\r\nAA BB\r\n@ S2\r\nCC DD\r\n# M1\r\nAA BB 01\r\nAA BB 01\r\n# M2\r\nCC DD 02\r\nCC DD 02\r\n");
  // The whole file fits in one block. S1 is tried first and hits at 900, reported as 900 - 32 =
  // 868. The search then goes on behind that hit, so the match of S2 at 100 is not reported.
  drive.Drive().Write("TWO/A.EXE", Bytes(1000, {{100, "\xCC\xDD\x02"}, {900, "\xAA\xBB\x01"}}));
  const auto run = drive.Run({"deep-scan", "C:\\TWO"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out,
            "Wide Search Y2K in files \"C:\\TWO\\*.*\"\n"
            "Count 1 file(s),0.00 MB are scanning\n"
            "  1 C:\\TWO\\A.EXE,868\n"
            "1 File(s) Searched 1 instance(s) found in 1 File(s)\n"
            "               0 instance(s) modified in 0 File(s)\n");
}

TEST(ScanCommandGateTest, WithoutTheDriverLineNothingHappens) {
  // The patterns and a matching file are in place, so only the absent driver line can explain the
  // code 3, the empty output and the lack of a log.
  test::TProgramDrive drive(false);
  drive.Drive().Write("TOLVANE/Pattern.RVX", test::kPatterns);
  drive.Drive().Write("APP/A.EXE", Bytes(100, {{10, kMatch}}));
  for (const char* command : {"scan", "deep-scan"}) {
    const auto run = drive.Run({command, "C:\\APP"});
    EXPECT_EQ(run.code, 3) << command;
    EXPECT_EQ(run.out, "") << command;
    EXPECT_FALSE(fs::exists(drive.Drive().path() / "TOLVANE" / "RVXFind.Log"));
  }
}

TEST_F(ScanCommandTest, TheDefaultTargetIsTheRootOfTheProgramsDrive) {
  // The root also holds the TOLVANE directory with the program's own copy, so the totals depend on
  // the build. Only the first line and the hit in B.DLL are fixed enough to compare.
  const auto run = drive.Run({"scan"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Search Y2K without Fix in files \"C:\\*.*\"");
  EXPECT_NE(run.out.find("C:\\APP\\SUB\\B.DLL,0\n"), std::string::npos) << run.out;
}

TEST_F(ScanCommandTest, CtrlCStopsTheRunWhichThenEndsAsAStoppedRunDoes) {
  // Big enough to be still scanning when the signal comes, however late a loaded machine lets
  // it come (several seconds on many threads; 4 GB had taken 0.6 s); sparse, so cheap to make.
  drive.Drive().Write("APP/BIG.EXE", "");
  fs::resize_file(drive.Drive().path() / "APP" / "BIG.EXE", 64LL << 30);
  drive.Start({"scan", "C:\\APP"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (drive.OutSoFar().find("  1 C:\\APP\\A.EXE") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  drive.Interrupt();
  const auto run = drive.Wait();
  EXPECT_EQ(run.code, 130) << run.err;
  EXPECT_EQ(run.out,
            "Search Y2K without Fix in files \"C:\\APP\\*.*\"\n"
            "Count 3 file(s),65536.00 MB are scanning\n"
            "  1 C:\\APP\\A.EXE,968\n"
            "*** User stopped ***\n"
            "2 File(s) Searched 1 instance(s) found in 1 File(s)\n"
            "               0 instance(s) modified in 0 File(s)\n");
}

// The progress lines drawn for one file: the bar's percentage and the place the status line shows.
struct TDrawnPlace {
  // The share of the whole run over all files; percent is the share of this one file.
  int bar;
  long long position;
  long long size;
  int percent;
};

// Places come in the order they were drawn, so the last one is the latest. The result holds only
// numbers and stays valid after the terminal text is gone.
std::vector<TDrawnPlace> DrawnPlaces(const std::string& terminal, const std::string& file) {
  std::vector<TDrawnPlace> places;
  // Each backslash of the path is doubled, or the expression would take the \B of \BIG.EXE for an
  // escape. The blanks before the bar's number are padding.
  const std::regex line("\\[ *(\\d+)%\\] File " + std::regex_replace(file, std::regex("\\\\"), "\\\\") +
                        " (\\d+) / (\\d+), (\\d+)% finished");
  for (auto it = std::sregex_iterator(terminal.begin(), terminal.end(), line); it != std::sregex_iterator(); ++it)
    places.push_back({std::stoi((*it)[1]), std::stoll((*it)[2]), std::stoll((*it)[3]), std::stoi((*it)[4])});
  return places;
}

TEST_F(ScanCommandTest, CtrlCDuringALargeFileStopsInItWithTheSummaryOnOneThreadAndOnMany) {
  // A sparse file far larger than the place where the signal finds the scan (8 GB had taken 1.3 s
  // on 15 threads: a loaded machine may let the signal come later than that).
  constexpr long long kBig = 64LL << 30;
  drive.Drive().Write("APP/BIG.EXE", "");
  fs::resize_file(drive.Drive().path() / "APP" / "BIG.EXE", kBig);
  const std::string many = std::to_string(std::max(2u, std::thread::hardware_concurrency()));
  for (const std::string& jobs : {std::string("1"), many}) {
    SCOPED_TRACE("--jobs " + jobs);
    drive.StartWithProgressLine({"scan", "C:\\APP", "--jobs", jobs});
    // The signal comes once the progress line shows the scan inside the big file (a generous
    // deadline only keeps a broken run from hanging the suite).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto inside = [&] {
      const auto places = DrawnPlaces(drive.TerminalSoFar(), "C:\\APP\\BIG.EXE");
      return !places.empty() && places.back().position > 0;
    };
    while (!inside() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    drive.Interrupt();
    const auto run = drive.Wait();
    EXPECT_EQ(run.code, 130);
    EXPECT_EQ(run.out,
              "Search Y2K without Fix in files \"C:\\APP\\*.*\"\n"
              "Count 3 file(s),65536.00 MB are scanning\n"
              "  1 C:\\APP\\A.EXE,968\n"
              "*** User stopped ***\n"
              "2 File(s) Searched 1 instance(s) found in 1 File(s)\n"
              "               0 instance(s) modified in 0 File(s)\n");
    const auto places = DrawnPlaces(drive.TerminalSoFar(), "C:\\APP\\BIG.EXE");
    ASSERT_FALSE(places.empty());
    // The run stopped inside the file: no line ever showed its end.
    EXPECT_LT(places.back().position, kBig);
    // Every line shows the bar and the status text at one place: A.EXE's whole kilobyte is done,
    // the big file's part is its place in whole kilobytes.
    const long long totalKB = 1 + kBig / 1024;
    for (const TDrawnPlace& place : places) {
      EXPECT_EQ(place.size, kBig);
      EXPECT_EQ(place.percent, place.position * 100 / kBig);
      EXPECT_EQ(place.bar, (1 + place.position / 1024) * 100 / totalKB) << place.position;
    }
  }
}

}  // namespace
}  // namespace tolvane
