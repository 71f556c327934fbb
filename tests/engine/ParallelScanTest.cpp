// Scan and Deep Scan with worker threads: the pane, the log, the counters, the result window and
// the status lines (all but how often a file shows its progress while it is read) are the same as
// on one thread, for a tree of files with hits, files that are not selected, the log itself below
// the target, and Stop.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/ParallelScan.h"
#include "engine/ScanFixture.h"

namespace tolvane {
namespace {

using test::Bytes;
using test::kExclusion;
using test::kMatch;
using Lines = std::vector<std::string>;

// The file of a status line that tells how far a file has been read ("File %s %d / %d, %d%%
// finished"); empty for any other line.
std::string ProgressFile(const std::string& line) {
  static const std::regex progress(R"(File (.*) \d+ / \d+, \d+% finished)");
  std::smatch match;
  return std::regex_match(line, match, progress) ? match[1].str() : std::string();
}

// The status lines of a run, less each that a line of the same file's progress follows at once:
// how often a file shows its progress while it is read depends on the moment (the feedback's
// pace, a wait for a worker); every other line, and the last one of each file, do not.
Lines SettledStatus(const Lines& status) {
  Lines settled;
  for (std::size_t k = 0; k < status.size(); ++k) {
    const std::string file = ProgressFile(status[k]);
    if (!file.empty() && k + 1 < status.size() && ProgressFile(status[k + 1]) == file) continue;
    settled.push_back(status[k]);
  }
  return settled;
}

struct TRunRecord {
  Lines messages;
  std::vector<Lines> results;
  std::string log;
  int lastGauge = -1;
  Lines status;  // settled
  bool operator==(const TRunRecord&) const = default;
};

class ParallelScanTest : public test::ScanDrive {
 protected:
  void SetUp() override {
    ScanDrive::SetUp();
    SetDefaults(state);
    state.EditDir = "C:\\APP";
    File("TOLVANE/Pattern.RVX", test::kPatterns);
    File("TOLVANE/Search.RVX", test::kPatterns);
    std::mt19937 random(8);
    const char* folders[] = {"APP/", "APP/SUB/", "APP/SUB/DEEP/", "APP/OTHER/"};
    const char* extensions[] = {".EXE", ".DLL", ".COM", ".TXT"};
    for (int f = 0; f < 40; ++f) {
      const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 300000)(random);
      std::vector<std::pair<std::size_t, std::string_view>> pieces;
      for (std::size_t at = 5; at + 8 < size; at += std::uniform_int_distribution<std::size_t>(1, 40000)(random))
        pieces.emplace_back(at, random() % 5 == 0 ? kExclusion : kMatch);
      File(std::string(folders[f % 4]) + "F" + std::to_string(f) + extensions[f % 7 % 4], Bytes(size, pieces));
    }
  }
  TRunRecord Run(TSearchCommand command, int jobs) {
    host.messages.clear();
    host.results.clear();
    host.gauge.clear();
    host.status.clear();
    dos::DeleteFile(state.LogFile);
    RunSearchCommand(state, command, {}, {.ScanJobs = jobs});
    TRunRecord record{host.messages, host.results, Read(logFile), host.gauge.empty() ? -1 : host.gauge.back(),
                      SettledStatus(host.status)};
    return record;
  }

  TMainState state;
  std::string logFile = "TOLVANE/RVXFind.Log";
};

TEST_F(ParallelScanTest, ScanAndDeepScanGiveTheSameRunOnFourThreadsAsOnOne) {
  for (const TSearchCommand command : {TSearchCommand::Scan, TSearchCommand::DeepScan}) {
    const TRunRecord single = Run(command, 1);
    ASSERT_GT(single.messages.size(), 100u);  // the tree holds many instances
    ASSERT_GT(single.status.size(), 60u);     // the count's, the walk's and each file's last
    EXPECT_EQ(Run(command, 4), single);
    EXPECT_EQ(Run(command, 2), single);
  }
}

TEST_F(ParallelScanTest, EveryFileAndTheGrowingLogBelowTheTargetAsOnOneThread) {
  // Every file is searched, the log among them, while the run itself writes it.
  state.OnlyExecIf = false;
  state.LogFile = "C:\\APP\\SUB\\RVXFIND.LOG";
  logFile = "APP/SUB/RVXFIND.LOG";
  File(logFile, Bytes(5000, {{100, kMatch}, {4000, kMatch}}));
  File("APP/SUB/RVXFIND.BAK", Read(logFile));
  const auto runOnOldLog = [&](int jobs) {
    File(logFile, Read("APP/SUB/RVXFIND.BAK"));
    host.messages.clear();
    host.results.clear();
    host.gauge.clear();
    host.status.clear();
    RunSearchCommand(state, TSearchCommand::Scan, {}, {.ScanJobs = jobs});
    return TRunRecord{host.messages, host.results, Read(logFile), host.gauge.empty() ? -1 : host.gauge.back(),
                      SettledStatus(host.status)};
  };
  const TRunRecord single = runOnOldLog(1);
  const TRunRecord parallel = runOnOldLog(4);
  EXPECT_GT(single.messages.size(), 100u);
  EXPECT_EQ(parallel, single);
}

TEST_F(ParallelScanTest, AFileWithMoreHitsThanAWorkerKeepsIsScannedInTheWalkAlike) {
  std::string dense;
  while (dense.size() < 80000) dense += kMatch;  // 20,000 instances, back to back
  File("APP/SUB/DENSE.EXE", dense);
  const TRunRecord single = Run(TSearchCommand::Scan, 1);
  ASSERT_GT(single.messages.size(), 20000u);
  EXPECT_EQ(Run(TSearchCommand::Scan, 4), single);
}

TEST_F(ParallelScanTest, StopEndsTheRunWithItsSummaryAndLeavesNoWorkerBehind) {
  // Chosen after the last status line of C:\APP\F0.EXE, which only the search walk shows.
  const std::string size = std::to_string(Read("APP/F0.EXE").size());
  host.stopAfterStatus = "File C:\\APP\\F0.EXE " + size + " / " + size + ", 100% finished";
  RunSearchCommand(state, TSearchCommand::Scan, {}, {.ScanJobs = 4});
  ASSERT_GE(host.messages.size(), 3u);
  EXPECT_EQ(host.messages[host.messages.size() - 3], "*** User stopped ***");
  EXPECT_EQ(host.messages.back(), "               0 instance(s) modified in 0 File(s)");
  EXPECT_FALSE(state.Busy);
  EXPECT_EQ(LogSlot.Handle, dos::kNoHandle);
  // The next run starts afresh.
  host.stopAfterStatus.clear();
  EXPECT_EQ(Run(TSearchCommand::Scan, 4), Run(TSearchCommand::Scan, 1));
}

}  // namespace
}  // namespace tolvane
