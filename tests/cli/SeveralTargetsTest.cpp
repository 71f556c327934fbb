// Several targets in one run: `tolvane scan C:\P\A C:\P\B` walks each in turn and prints what
// `tolvane scan C:\P` prints for the folder holding just those two (one first line per target,
// then the same count, instances, one log question and one summary), for every command that
// walks and with --json. A target that is missing stops the run before any walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramDrive.h"
#include "support/RunIdentity.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

const std::string kPatterns = "@ S1\r\nCD 21\r\n# GETDATE 1\r\nB4 2A CD 21\r\nB4 2A CD 22\r\n";
const std::string kHit = "\x90\x90\xB4\x2A\xCD\x21\x90\x90";

// The program on a drive with C:\P\A and C:\P\B, three files holding instances, and both
// pattern files.
struct TDrive {
  TDrive() {
    for (const char* name : {"TOLVANE/Pattern.RVX", "TOLVANE/Search.RVX"}) drive.Drive().Write(name, kPatterns);
    drive.Drive().Write("P/A/ONE.EXE", kHit + kHit);
    drive.Drive().Write("P/B/TWO.COM", kHit);
    drive.Drive().Write("P/B/SUB/THREE.EXE", "\x90" + kHit);
  }
  // With the drive's host folder written "<drive>", so that two drives compare.
  TProgramRun Run(std::vector<std::string> args) {
    const std::string folder = drive.Drive().str();
    for (std::string& arg : args)
      if (arg.starts_with("<drive>")) arg.replace(0, 7, folder);
    args.insert(args.begin(), {"--drive", "C=" + folder});
    TProgramRun run = drive.Run(args);
    for (auto at = run.out.find(folder); at != std::string::npos; at = run.out.find(folder, at))
      run.out.replace(at, folder.size(), "<drive>");
    return run;
  }
  std::string Read(const std::string& relative) const { return drive.Drive().Read(relative); }
  TProgramDrive drive;
};

// The lines that name the target, one per target.
bool IsFirstLine(const std::string& line) {
  for (const char* start : {"Search Y2K without Fix in files", "Wide Search Y2K in files", "Search & Fix Y2k In files",
                            "Undo Tolvane 2000 in files"})
    if (line.starts_with(start)) return true;
  return false;
}

// The single run's output with its first line given once per target, as the run over the
// targets prints it.
std::string OnePerTarget(const std::string& out, const std::vector<std::string>& shownTargets) {
  const auto end = out.find('\n');
  const std::string first = out.substr(0, end);
  if (!IsFirstLine(first)) return out;  // --json has none
  const auto quote = first.find('"');
  std::string lines;
  for (const std::string& target : shownTargets) lines += first.substr(0, quote) + "\"" + target + "\"\n";
  return lines + out.substr(end + 1);
}

TEST(SeveralTargetsTest, EachCommandWalksTheTargetsInTurnWithOneSummary) {
  const std::vector<std::string> aAndB = {"C:\\P\\A", "<drive>/P/B"};  // a DOS path and a host path
  const std::vector<std::string> aAndBShown = {"C:\\P\\A\\*.*", "C:\\P\\B\\*.*"};
  // With a folder that holds a file target, and one inside that, each file is still walked once,
  // where it is first named.
  const std::vector<std::string> fileAndFolder = {"<drive>/P/A/ONE.EXE", "C:\\P", "C:\\P\\B"};
  const std::vector<std::string> fileAndFolderShown = {"C:\\P\\A\\ONE.EXE", "C:\\P\\*.*", "C:\\P\\B\\*.*"};
  const struct {
    const char* name;
    std::vector<std::string> command;
    std::vector<std::string> first = {};  // run before, on both drives
    bool logBefore = false;
    bool overlapping = false;  // fileAndFolder, not aAndB
  } cases[] = {
      {"scan", {"scan"}},
      {"deep-scan", {"deep-scan"}},
      {"scan on several jobs", {"scan", "--jobs", "3"}},
      {"scan --json", {"scan", "--json"}},
      {"one log question, answered", {"scan", "--overwrite-log", "--log-answer", "yes"}, {}, true},
      {"fix --yes-all", {"fix", "--yes-all"}},
      {"fix --json --yes-all", {"fix", "--json", "--yes-all"}},
      {"fix --dry-run --yes-all", {"fix", "--dry-run", "--yes-all"}},
      {"undo", {"undo"}, {"fix", "C:\\P", "--yes-all"}},
      {"undo --json", {"undo", "--json"}, {"fix", "C:\\P", "--yes-all"}},
      {"overlapping targets: scan", {"scan"}, {}, false, true},
      {"overlapping targets: scan on several jobs", {"scan", "--jobs", "2"}, {}, false, true},
      {"overlapping targets: fix --yes-all", {"fix", "--yes-all"}, {}, false, true},
      {"overlapping targets: undo", {"undo"}, {"fix", "C:\\P", "--yes-all"}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDrive single;
    TDrive several;
    for (TDrive* drive : {&single, &several}) {
      if (c.logBefore) drive->drive.Drive().Write("TOLVANE/RVXFind.Log", "");
      if (!c.first.empty()) {
        EXPECT_EQ(drive->Run(c.first).code, 0);
      }
    }
    std::vector<std::string> one = c.command;
    one.insert(one.begin() + 1, "C:\\P");
    std::vector<std::string> two = c.command;
    const std::vector<std::string>& targets = c.overlapping ? fileAndFolder : aAndB;
    two.insert(two.begin() + 1, targets.begin(), targets.end());
    const TProgramRun expected = single.Run(one);
    const TProgramRun got = several.Run(two);
    ASSERT_EQ(expected.code, 0) << expected.err;
    EXPECT_EQ(got.code, expected.code);
    // The run object (--json) names the targets as the first lines do: left out of the comparison.
    EXPECT_EQ(WithoutRunIdentity(got.out, true),
              OnePerTarget(WithoutRunIdentity(expected.out, true), c.overlapping ? fileAndFolderShown : aAndBShown));
    EXPECT_EQ(got.err, expected.err);
    for (const char* file : {"P/A/ONE.EXE", "P/B/TWO.COM", "P/B/SUB/THREE.EXE", "TOLVANE/RVXFind.Log"})
      EXPECT_EQ(fs::exists(several.drive.Drive().path() / file) ? several.Read(file) : "-",
                fs::exists(single.drive.Drive().path() / file) ? single.Read(file) : "-")
          << file;
  }
}

// What a shell makes of "C:\G\*": a target for each file and folder in it. The file targets of one
// folder list each folder once between them; each run must print and do exactly what the same
// targets with a wildcard do (each walked on its own): the last letter of each name a "?". Undo's
// file targets name the file in every folder below as a wildcard does (scan's and fix's are that
// file alone on the command line: ScaleTest).
TEST(SeveralTargetsTest, FileTargetsOfOneFolderDoWhatTheirWildcardTwinsDo) {
  const std::vector<std::string> named = {"<drive>/G/A.EXE", "<drive>/G/B.COM", "<drive>/G/C.TXT", "<drive>/G/D.EXE",
                                          "<drive>/G/SUB"};
  const std::vector<std::string> twins = {"C:\\G\\A.EX?", "C:\\G\\B.CO?", "C:\\G\\C.TX?", "C:\\G\\D.EX?", "C:\\G\\SUB"};
  const std::vector<std::string> files = {"G/A.EXE",     "G/B.COM",     "G/C.TXT",
                                          "G/D.EXE",     "G/SUB/A.EXE", "G/SUB/B.COM",
                                          "G/SUB/b.com", "G/SUB/E.EXE", "TOLVANE/RVXFind.Log"};
  const struct {
    const char* name;
    std::vector<std::string> command;
    std::vector<std::string> first = {};  // run before, on both drives
  } cases[] = {
      {"undo", {"undo"}, {"fix", "C:\\G", "--yes-all"}},
      {"undo --json", {"undo", "--json"}, {"fix", "C:\\G", "--yes-all"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDrive withNames;
    TDrive withTwins;
    for (TDrive* drive : {&withNames, &withTwins}) {
      // A name in the folder and again below it, a file no walk selects, one without instances, and
      // below two names that differ only in case (a name's target takes both).
      drive->drive.Drive().Write("G/A.EXE", kHit);
      drive->drive.Drive().Write("G/B.COM", kHit + kHit);
      drive->drive.Drive().Write("G/C.TXT", kHit);
      drive->drive.Drive().Write("G/D.EXE", std::string(8, '\x90'));
      drive->drive.Drive().Write("G/SUB/A.EXE", "\x90" + kHit);
      drive->drive.Drive().Write("G/SUB/B.COM", kHit);
      drive->drive.Drive().Write("G/SUB/b.com", kHit + kHit + kHit);
      drive->drive.Drive().Write("G/SUB/E.EXE", kHit);
      if (!c.first.empty()) {
        EXPECT_EQ(drive->Run(c.first).code, 0);
      }
    }
    std::vector<std::string> byName = c.command;
    byName.insert(byName.begin() + 1, named.begin(), named.end());
    std::vector<std::string> byTwin = c.command;
    byTwin.insert(byTwin.begin() + 1, twins.begin(), twins.end());
    const TProgramRun expected = withTwins.Run(byTwin);
    const TProgramRun got = withNames.Run(byName);
    ASSERT_EQ(expected.code, 0) << expected.err;
    EXPECT_EQ(got.code, expected.code);
    // Apart from the first lines, which name the targets as given.
    const auto withoutFirstLines = [](const std::string& out) {
      std::string kept;
      std::size_t firstLines = 0;
      for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = std::min(out.find('\n', at), out.size());
        const std::string line = out.substr(at, end - at);
        if (IsFirstLine(line))
          ++firstLines;
        else
          kept += line + "\n";
        at = end + 1;
      }
      return std::to_string(firstLines) + " first lines\n" + kept;
    };
    EXPECT_EQ(withoutFirstLines(got.out), withoutFirstLines(expected.out));
    // The fixture works: a name's walk reached the folder below (text, or JSON's host path).
    EXPECT_TRUE(expected.out.find("SUB\\A.EXE") != std::string::npos ||
                expected.out.find("SUB/A.EXE") != std::string::npos)
        << expected.out;
    EXPECT_EQ(got.err, expected.err);
    for (const std::string& file : files)
      EXPECT_EQ(fs::exists(withNames.drive.Drive().path() / file) ? withNames.Read(file) : "-",
                fs::exists(withTwins.drive.Drive().path() / file) ? withTwins.Read(file) : "-")
          << file;
  }
}

TEST(SeveralTargetsTest, ATargetWhoseFolderIsMissingStopsTheRunBeforeAnyWalk) {
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"scan", "C:\\P\\A", "C:\\NOWHERE\\*.EXE"}, "Target C:\\NOWHERE\\*.EXE: Path not found.\n"},
      {{"fix", "C:\\P\\NO\\ONE.EXE", "C:\\P\\A", "--yes-all", "--json"},
       "Target C:\\P\\NO\\ONE.EXE: Path not found.\n"},
      {{"undo", "C:\\P", "Q:\\"}, "Target Q:\\: Invalid drive.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    TDrive drive;
    const TProgramRun run = drive.Run(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(drive.Read("P/A/ONE.EXE"), kHit + kHit);
    EXPECT_FALSE(fs::exists(drive.drive.Drive().path() / "TOLVANE" / "RVXFind.Log"));
  }
}

}  // namespace
}  // namespace tolvane::test
