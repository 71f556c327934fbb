// What the walk cannot read, through the built program: a file and a folder without read
// permission beside a file that reads. Each gets its pane line on standard output with the
// system's reason and the count after the summary lines; with --json an "unreadable" object each
// and the summary's counts, which tolvane summary adds up; the exit code stays that of what was
// found. As root the program runs without the power to pass over file permissions (setpriv), so
// that a mode of 000 holds for it as for any other user.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ProgramDrive.h"
#include "support/ProgramRun.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

const std::string kPatterns = "@ S1\r\nCD 21\r\n# GETDATE 1\r\nB4 2A CD 21\r\nB4 2A CD 22\r\n";
const std::string kHit = "\x90\x90\xB4\x2A\xCD\x21\x90\x90";
constexpr const char* kSetpriv = "/usr/bin/setpriv";

const std::string kFileLine = "not searched, can not be read (Access denied): file \"C:\\APP\\B.EXE\"";
const std::string kFolderLine = "not searched, can not be read (Access denied): directory \"C:\\APP\\LOCKED\\\"";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// C:\APP\A.EXE reads; C:\APP\B.EXE and the folder C:\APP\LOCKED (holding C.EXE) have no permissions.
class UnreadableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive.Drive().Write("TOLVANE/Pattern.RVX", kPatterns);
    drive.Drive().Write("APP/A.EXE", kHit);
    drive.Drive().Write("APP/B.EXE", kHit);
    drive.Drive().Write("APP/LOCKED/C.EXE", kHit);
    fs::permissions(Host("B.EXE"), fs::perms::none);
    fs::permissions(Host("LOCKED"), fs::perms::none);
    if (geteuid() == 0 && !fs::exists(kSetpriv)) GTEST_SKIP() << "root reads every file, and setpriv is missing";
    if (Run({"--help"}).code != 0) GTEST_SKIP() << "the program cannot be run without its override capabilities";
  }
  void TearDown() override {
    fs::permissions(Host("B.EXE"), fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(Host("LOCKED"), fs::perms::owner_all);
  }
  fs::path Host(const std::string& relative) const { return drive.Drive().path() / "APP" / relative; }

  // The program with the arguments, as root without its override capabilities.
  TProgramRun Run(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--drive", "C=" + drive.Drive().str()});
    if (geteuid() != 0) return RunProgram(drive.Program(), args);
    args.insert(args.begin(), {"--inh-caps=-dac_override,-dac_read_search",
                               "--bounding-set=-dac_override,-dac_read_search", "--", drive.Program()});
    return RunProgram(kSetpriv, args);
  }

  TProgramDrive drive;
};

TEST_F(UnreadableTest, EachIsToldOnItsLineAndCountedAndTheExitCodeIsThatOfWhatWasFound) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::vector<std::string> told;  // the pane lines about them, in order
  } cases[] = {
      {"scan", {"scan", "C:\\APP", "--no-log", "--jobs", "1"}, 0, {kFileLine, kFolderLine}},
      {"scan on several jobs", {"scan", "C:\\APP", "--no-log", "--jobs", "3"}, 0, {kFileLine, kFolderLine}},
      {"fix --yes-all", {"fix", "C:\\APP", "--yes-all"}, 0, {kFileLine, kFolderLine}},
      // Nothing found where it could read: 1, as for any run that found nothing.
      {"a mask that takes only the unreadable file", {"scan", "C:\\APP\\B.*", "--no-log"}, 1, {kFileLine, kFolderLine}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TProgramRun run = Run(c.args);
    EXPECT_EQ(run.code, c.code) << run.out << run.err;
    std::vector<std::string> told;
    for (const std::string& line : Lines(run.out))
      if (line.starts_with("not searched")) told.push_back(line);
    EXPECT_EQ(told, c.told) << run.out;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines.back(), "               1 File(s) and 1 Directory(ies) could not be read, not searched");
  }
  EXPECT_EQ(drive.Drive().Read("APP/A.EXE"), "\x90\x90\xB4\x2A\xCD\x22\x90\x90");  // fixed
  fs::permissions(Host("B.EXE"), fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(Host("LOCKED"), fs::perms::owner_all);
  EXPECT_EQ(drive.Drive().Read("APP/B.EXE"), kHit);
  EXPECT_EQ(drive.Drive().Read("APP/LOCKED/C.EXE"), kHit);
  EXPECT_FALSE(fs::exists(Host("B._20")));
  EXPECT_FALSE(fs::exists(Host("LOCKED/C._20")));
}

TEST_F(UnreadableTest, JsonNamesEachAndItsSummaryCountsThemAsTolvaneSummaryAddsThemUp) {
  const TProgramRun run = Run({"scan", "C:\\APP", "--no-log", "--json", "--jobs", "3"});
  EXPECT_EQ(run.code, 0) << run.err;
  std::vector<nlohmann::json> unreadable;
  nlohmann::json summary;
  for (const std::string& line : Lines(run.out)) {
    nlohmann::json object = nlohmann::json::parse(line);
    if (object["type"] == "unreadable") unreadable.push_back(object);
    if (object["type"] == "summary") summary = object;
  }
  ASSERT_EQ(unreadable.size(), 2u) << run.out;
  EXPECT_EQ(unreadable[0]["what"], "file");
  EXPECT_EQ(unreadable[0]["dos_path"], "C:\\APP\\B.EXE");
  EXPECT_EQ(unreadable[0]["host_path"], Host("B.EXE").string());
  EXPECT_EQ(unreadable[0]["read_to"], nullptr);
  EXPECT_EQ(unreadable[0]["reason"], "Access denied");
  EXPECT_EQ(unreadable[1]["what"], "directory");
  EXPECT_EQ(unreadable[1]["dos_path"], "C:\\APP\\LOCKED\\");
  EXPECT_EQ(unreadable[1]["reason"], "Access denied");
  EXPECT_EQ(summary["unreadable_files"], 1);
  EXPECT_EQ(summary["unreadable_directories"], 1);
  EXPECT_EQ(summary["found_instances"], 1);

  // Two shards (here: two runs over the same tree): the merged summary counts both.
  const fs::path shard = drive.Drive().Write("SHARD.JSON", run.out);
  const TProgramRun second = Run({"scan", "C:\\APP", "--no-log", "--json"});
  const fs::path other = drive.Drive().Write("OTHER.JSON", second.out);
  const TProgramRun both = Run({"summary", shard.string(), other.string()});
  ASSERT_EQ(both.code, 0) << both.err;
  const nlohmann::json total = nlohmann::json::parse(Lines(both.out).back());
  EXPECT_EQ(total["unreadable_files"], 2);
  EXPECT_EQ(total["unreadable_directories"], 2);
}

}  // namespace
}  // namespace tolvane::test
