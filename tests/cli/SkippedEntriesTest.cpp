// The line on standard error about what the walk left out, through the built program: a tree
// holding one entry of each kind the DOS view cannot visit, each command that walks it, with and
// without --verbose and --json. Standard output stays what it is without those entries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ProgramDrive.h"
#include "support/RunIdentity.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

const std::string kPatterns = "@ S1\r\nCD 21\r\n# GETDATE 1\r\nB4 2A CD 21\r\nB4 2A CD 22\r\n";
const std::string kHit = "\x90\x90\xB4\x2A\xCD\x21\x90\x90";
// "C:\APP\" and 249 characters: one over 255.
const std::string kLongName = std::string(245, 'L') + ".EXE";

// The program on a drive with C:\APP\A.EXE holding an instance and, when asked, one entry of each
// left-out kind beside it.
struct TDrive {
  explicit TDrive(bool leftOut) {
    drive.Drive().Write("TOLVANE/Pattern.RVX", kPatterns);
    drive.Drive().Write("APP/A.EXE", kHit);
    if (!leftOut) return;
    const fs::path app = drive.Drive().path() / "APP";
    fs::create_symlink(app / "A.EXE", app / "LINK.EXE");
    EXPECT_EQ(mkfifo((app / "PIPE.EXE").c_str(), 0600), 0);
    drive.Drive().Write("APP/" + kLongName, kHit);
    drive.Drive().Write("APP/BAD?NAME.EXE", kHit);
  }
  // Standard output with the drive's host folder named "<drive>", so that two drives compare.
  TProgramRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--drive", "C=" + drive.Drive().str()});
    TProgramRun run = drive.Run(args);
    const std::string folder = drive.Drive().str();
    for (auto at = run.out.find(folder); at != std::string::npos; at = run.out.find(folder, at))
      run.out.replace(at, folder.size(), "<drive>");
    return run;
  }
  std::string Host(const std::string& name) const { return (drive.Drive().path() / "APP" / name).string(); }
  TProgramDrive drive;
};

// The skipped_ fields of a JSON run's summary (its last line), each set to zero in out.
nlohmann::json TakeSkippedFields(std::string& out) {
  const std::size_t start = out.rfind('\n', out.size() - 2) + 1;  // npos + 1 is 0: a single line
  nlohmann::ordered_json summary = nlohmann::ordered_json::parse(out.substr(start));
  EXPECT_EQ(summary.at("type"), "summary");
  nlohmann::json skipped;
  for (const char* field :
       {"skipped_entries", "skipped_links", "skipped_special_files", "skipped_long_paths", "skipped_bad_names"}) {
    skipped[field] = summary.at(field);
    summary[field] = 0;
  }
  out = out.substr(0, start) + summary.dump() + "\n";
  return skipped;
}

const std::string kSummary =
    "4 entries skipped: 1 link, 1 special file, 1 path over 255 characters, 1 name DOS cannot name";

TEST(SkippedEntriesTest, EachWalkingCommandCountsWhatItLeftOutOnStandardError) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool verbose = false;
    std::string err = kSummary + "; --verbose lists them\n";
    std::vector<std::string> first = {};  // run before, on both drives
  } cases[] = {
      {"scan", {"scan", "C:\\APP"}},
      {"deep-scan, --verbose before the command", {"--verbose", "deep-scan", "C:\\APP"}, true},
      {"scan --json", {"scan", "C:\\APP", "--json"}},
      {"fix --dry-run --json", {"fix", "C:\\APP", "--dry-run", "--yes-all", "--json"}},
      {"undo --json after a fix",
       {"undo", "C:\\APP", "--json"},
       false,
       kSummary + "; --verbose lists them\n",
       {"fix", "C:\\APP", "--yes-all"}},
      {"scan on several jobs", {"scan", "C:\\APP", "--jobs", "3"}},
      {"fix --no-all --verbose", {"fix", "C:\\APP", "--no-all", "--verbose"}, true},
      {"fix --dry-run --yes-all", {"fix", "C:\\APP", "--dry-run", "--yes-all"}},
      {"undo after a fix",
       {"undo", "C:\\APP"},
       false,
       kSummary + "; --verbose lists them\n",
       {"fix", "C:\\APP", "--yes-all"}},
      {"a mask none of them matches", {"scan", "C:\\APP\\*.COM"}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDrive plain(false);
    TDrive full(true);
    plain.drive.Drive().Write("TOLVANE/Search.RVX", kPatterns);
    full.drive.Drive().Write("TOLVANE/Search.RVX", kPatterns);
    if (!c.first.empty()) {
      EXPECT_EQ(plain.Run(c.first).code, 0);
      EXPECT_EQ(full.Run(c.first).code, 0);
    }
    TProgramRun without = plain.Run(c.args);
    TProgramRun with = full.Run(c.args);
    if (std::find(c.args.begin(), c.args.end(), "--json") != c.args.end()) {
      // The summary object counts what standard error's line counts; the rest is the same.
      EXPECT_EQ(TakeSkippedFields(without.out), nlohmann::json::parse(R"({"skipped_entries": 0, "skipped_links": 0,
          "skipped_special_files": 0, "skipped_long_paths": 0, "skipped_bad_names": 0})"));
      EXPECT_EQ(TakeSkippedFields(with.out), nlohmann::json::parse(R"({"skipped_entries": 4, "skipped_links": 1,
          "skipped_special_files": 1, "skipped_long_paths": 1, "skipped_bad_names": 1})"));
    }
    EXPECT_EQ(with.code, without.code);
    EXPECT_EQ(WithoutRunIdentity(with.out), WithoutRunIdentity(without.out));
    EXPECT_EQ(without.err, "");
    std::string err = c.err;
    if (c.verbose)
      err = kSummary + ":\n" + "  name DOS cannot name: " + full.Host("BAD?NAME.EXE") + "\n" +  // in path order
            "  link: " + full.Host("LINK.EXE") + "\n" + "  path over 255 characters: " + full.Host(kLongName) + "\n" +
            "  special file: " + full.Host("PIPE.EXE") + "\n";
    EXPECT_EQ(with.err, err);
  }
}

}  // namespace
}  // namespace tolvane::test
