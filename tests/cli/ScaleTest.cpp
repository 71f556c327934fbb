// The command line at scale: lists of files to scan (--files-from, -0), a file target that is that
// file alone, read-only scans (--no-log), the run and summary objects of --json, tolvane summary
// over the shards of one tree scanned by GNU parallel, a closed output pipe, and a fix refused for
// a long path, told in full.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ProgramDrive.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const std::string kPatterns = "@ S1\r\nCD 21\r\n# GETDATE 1\r\nB4 2A CD 21\r\nB4 2A CD 22\r\n";
const std::string kHit = "\x90\x90\xB4\x2A\xCD\x21\x90\x90";
const std::string kNoHit = "\x90\x90\x90\x90\x90\x90\x90\x90";

std::vector<json> JsonLines(const std::string& text) {
  std::vector<json> objects;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    if (!line.empty()) objects.push_back(json::parse(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return objects;
}

class ScaleTest : public ::testing::Test {
 protected:
  void SetUp() override { drive.Drive().Write("TOLVANE/Pattern.RVX", kPatterns); }
  TProgramRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--drive", "C=" + Root()});
    return drive.Run(args);
  }
  // A shell command line run to its end (bash, for PIPESTATUS).
  TProgramRun Shell(const std::string& script) { return RunProgram("/bin/bash", {"-c", script}); }
  std::string Root() const { return drive.Drive().str(); }
  std::string Program() const { return drive.Program() + " --drive C=" + Root(); }

  TProgramDrive drive;
};

TEST_F(ScaleTest, FilesFromListsHostAndDosPathsAndLeavesOutNamesDosCannotCarry) {
  drive.Drive().Write("GAMES/STAMP19.COM", kHit);
  drive.Drive().Write("GAMES/SUB/STAMP19.COM", kHit);
  drive.Drive().Write("GAMES/TOOL.EXE", kHit);
  drive.Drive().Write("GAMES/a\\b.EXE", kHit);  // a host name no DOS path can carry
  const std::string list = "C:\\GAMES\\STAMP19.COM\n\n" + Root() + "/GAMES/TOOL.EXE\r\n" + Root() + "/GAMES/a\\b.EXE\n";
  drive.Drive().Write("LIST.TXT", list);
  std::string nul = list;
  for (char& c : nul)
    if (c == '\n') c = '\0';
  nul.erase(std::remove(nul.begin(), nul.end(), '\r'), nul.end());
  drive.Drive().Write("LIST.NUL", nul);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"scan", "--json", "--files-from", Root() + "/LIST.TXT"},
        std::vector<std::string>{"scan", "--json", "-0", "--files-from", Root() + "/LIST.NUL"}}) {
    const TProgramRun run = Run(args);
    SCOPED_TRACE(args[2]);
    EXPECT_EQ(run.code, 0) << run.err;
    const std::vector<json> objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), 4u) << run.out;                        // run, two instances, summary
    EXPECT_EQ(objects[1].at("dos_path"), "C:\\GAMES\\STAMP19.COM");  // that file alone, not SUB's
    EXPECT_EQ(objects[2].at("dos_path"), "C:\\GAMES\\TOOL.EXE");
    EXPECT_EQ(objects[3].at("searched_files"), 2);
    EXPECT_EQ(objects[3].at("skipped_bad_names"), 1);
    EXPECT_NE(run.err.find("1 entry skipped: 1 name DOS cannot name"), std::string::npos) << run.err;
  }
  // From standard input, as find ... | tolvane scan --files-from - gives it.
  const TProgramRun piped =
      Shell("printf 'C:\\\\GAMES\\\\TOOL.EXE\\n' | " + Program() + " scan --no-log --files-from -");
  EXPECT_EQ(piped.code, 0) << piped.err;
  EXPECT_NE(piped.out.find("1 File(s) Searched 1 instance(s) found in 1 File(s)"), std::string::npos) << piped.out;
}

TEST_F(ScaleTest, JsonStartsWithTheRunAndEndsWithItsSummary) {
  drive.Drive().Write("APP/A.EXE", kHit);
  const TProgramRun run = Run({"scan", "--json", "C:\\APP"});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<json> objects = JsonLines(run.out);
  ASSERT_EQ(objects.size(), 3u);
  const json& head = objects.front();
  EXPECT_EQ(head.at("type"), "run");
  EXPECT_EQ(head.at("tool"), "tolvane");
  EXPECT_EQ(head.at("version"), "0.1.0");
  EXPECT_EQ(head.at("targets"), json::array({"C:\\APP\\*.*"}));
  EXPECT_EQ(head.at("drives").at("C"), Root());
  ASSERT_EQ(head.at("patterns").size(), 1u);
  EXPECT_EQ(head.at("patterns")[0].at("dos_path"), "C:\\TOLVANE\\Pattern.RVX");
  // The SHA-256 of the pattern file's bytes (sha256sum gives the same).
  const TProgramRun sum = Shell("sha256sum " + Root() + "/TOLVANE/Pattern.RVX");
  EXPECT_EQ(head.at("patterns")[0].at("sha256"), sum.out.substr(0, 64));
  const json& tail = objects.back();
  EXPECT_EQ(tail.at("type"), "summary");
  EXPECT_EQ(tail.at("run_id"), head.at("run_id"));
  EXPECT_EQ(head.at("run_id").get<std::string>().size(), 32u);
  EXPECT_GE(tail.at("elapsed_seconds").get<double>(), 0.0);
  // Each run has an id of its own.
  EXPECT_EQ(Run({"scan", "--json", "C:\\APP"}).out.find(head.at("run_id").get<std::string>()), std::string::npos);
}

// A tree scanned in shards by GNU parallel, each shard with no log and JSON of its own, merged by
// tolvane summary: the totals of one run over the whole tree.
TEST_F(ScaleTest, ShardsScannedByGnuParallelMergeIntoOneRunsTotals) {
  if (Shell("command -v parallel").code != 0) GTEST_SKIP() << "GNU parallel is not installed";
  for (int shard = 0; shard < 6; ++shard)
    for (int file = 0; file < 5; ++file)
      drive.Drive().Write("TREE/PART" + std::to_string(shard) + "/F" + std::to_string(file) + ".EXE",
                          (shard + file) % 3 == 0 ? kHit + kHit : kNoHit);
  drive.Drive().Write("TREE/PART2/DEEP/LAST.COM", kHit);
  const TProgramRun whole = Run({"scan", "--json", "--no-log", "C:\\TREE"});
  ASSERT_EQ(whole.code, 0) << whole.err;
  const json one = JsonLines(whole.out).back();

  const std::string shards = Root() + "/shards";
  fs::create_directories(shards);
  const TProgramRun parallel = Shell("ls -d " + Root() + "/TREE/*/ | parallel --will-cite -j4 '" + Program() +
                                     " scan --json --no-log {} > " + shards + "/{#}.json'");
  ASSERT_EQ(parallel.code, 0) << parallel.err;  // every shard found an instance
  const TProgramRun merged = Shell(Program() + " summary " + shards + "/*.json");
  ASSERT_EQ(merged.code, 0) << merged.err;
  const json total = json::parse(merged.out);
  EXPECT_EQ(total.at("runs"), 6);
  for (const char* field : {"searched_files", "found_instances", "found_files", "modified_instances", "skipped_entries",
                            "not_fixed_instances"})
    EXPECT_EQ(total.at(field), one.at(field)) << field;
  EXPECT_EQ(one.at("found_instances"), 21);  // 10 files with two instances each, and one more
  EXPECT_FALSE(fs::exists(drive.Drive().path() / "TOLVANE" / "RVXFind.Log"));

  // A shard that did not end (no summary) makes the merge an error, and so do foreign lines.
  const std::string first = drive.Drive().Read("shards/1.json");
  drive.Drive().Write("shards/1.json", first.substr(0, first.rfind("{\"type\":\"summary\"")));
  const TProgramRun broken = Shell(Program() + " summary " + shards + "/*.json");
  EXPECT_EQ(broken.code, 2);
  EXPECT_NE(broken.err.find("has no summary (it did not end)"), std::string::npos) << broken.err;
}

TEST_F(ScaleTest, AClosedOutputEndsTheRunQuietlyWithTheLogWhole) {
  for (int file = 0; file < 3000; ++file) drive.Drive().Write("MANY/F" + std::to_string(file) + ".EXE", kHit);
  const std::string code = Root() + "/code.txt";
  const TProgramRun run = Shell(Program() + " scan --json --jobs 2 C:\\\\MANY 2>" + Root() + "/err.txt | head -1 >" +
                                Root() + "/first.txt; echo ${PIPESTATUS[0]} >" + code);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(drive.Drive().Read("code.txt"), "0\n");  // instances were found before the pipe closed
  EXPECT_EQ(drive.Drive().Read("err.txt"), "");      // quietly
  EXPECT_EQ(json::parse(drive.Drive().Read("first.txt")).at("type"), "run");
  // Every entry the log holds is whole: it ends with an entry's closing empty line.
  const std::string log = drive.Drive().Read("TOLVANE/RVXFind.Log");
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(log.ends_with("\r\n\r\n")) << log.substr(log.size() > 200 ? log.size() - 200 : 0);
}

TEST_F(ScaleTest, AFixOfALongPathIsMadeAndReportedWhole) {
  // A DOS path of about 240 characters: the fix log's head line holds it whole, so it is fixed.
  std::string folder = "LONG";
  while (folder.size() < 225) folder += "/ABCDEFGHIJKLMNOP";
  drive.Drive().Write(folder + "/A.EXE", kHit);
  std::string dosPath = "C:\\" + folder + "\\A.EXE";
  std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
  const TProgramRun run = Run({"fix", "--yes-all", "--json", "C:\\LONG"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(drive.Drive().Read(folder + "/A.EXE"), kHit);
  const std::vector<json> objects = JsonLines(run.out);
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[1].at("what"), "fixed");
  EXPECT_EQ(objects[1].at("dos_path"), dosPath);
  EXPECT_EQ(objects[2].at("not_fixed_instances"), 0);
}

}  // namespace
}  // namespace tolvane::test
