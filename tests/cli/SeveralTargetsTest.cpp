// Several targets in one run: `tolvane scan C:\P\A C:\P\B` walks each in turn and prints what
// `tolvane scan C:\P` prints for the folder holding just those two (one first line per target,
// then the same count, instances, one log question and one summary), for every command that
// walks and with --json. A target whose folder is missing stops the run before any walk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramDrive.h"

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
  for (const char* start : {"Search Y2K without Fix in files", "Wide Search Y2K in files",
                            "Search & Fix Y2k In files", "Undo Tolvane 2000 in files"})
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
  // A file target also names that file in the folders below; with a folder that holds it, and one
  // inside that, each file is still walked once, where it is first named.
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
      if (c.logBefore) drive->drive.Drive().Write("TOLVANE/RVXFind.Log", "an earlier run\r\n");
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
    EXPECT_EQ(got.out, OnePerTarget(expected.out, c.overlapping ? fileAndFolderShown : aAndBShown));
    EXPECT_EQ(got.err, expected.err);
    for (const char* file : {"P/A/ONE.EXE", "P/B/TWO.COM", "P/B/SUB/THREE.EXE", "TOLVANE/RVXFind.Log"})
      EXPECT_EQ(fs::exists(several.drive.Drive().path() / file) ? several.Read(file) : "-",
                fs::exists(single.drive.Drive().path() / file) ? single.Read(file) : "-")
          << file;
  }
}

TEST(SeveralTargetsTest, ATargetWhoseFolderIsMissingStopsTheRunBeforeAnyWalk) {
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"scan", "C:\\P\\A", "C:\\NOWHERE\\*.EXE"}, "Error! Target C:\\NOWHERE\\*.EXE: folder C:\\NOWHERE\\ not found.\n"},
      {{"fix", "C:\\P\\NO\\ONE.EXE", "C:\\P\\A", "--yes-all", "--json"},
       "Error! Target C:\\P\\NO\\ONE.EXE: folder C:\\P\\NO\\ not found.\n"},
      {{"undo", "C:\\P", "Q:\\"}, "Error! Target Q:\\: folder Q:\\ not found.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    TDrive drive;
    const TProgramRun run = drive.Run(c.args);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(drive.Read("P/A/ONE.EXE"), kHit + kHit);
    EXPECT_FALSE(fs::exists(drive.drive.Drive().path() / "TOLVANE" / "RVXFind.Log"));
  }
}

}  // namespace
}  // namespace tolvane::test
