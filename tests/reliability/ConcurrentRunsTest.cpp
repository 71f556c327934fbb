// Runs that meet at the fix log: one waits while another holds it, Stop ends the wait, and two
// runs started at the same moment (two Fix runs on different folders or on one tree, a Scan
// during a Fix) keep every entry and every backup, so Undo brings every file back.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#include "ReliabilityDrive.h"
#include "host/Feedback.h"

namespace tolvane::test {
namespace {

constexpr std::string_view kWaiting = "is in use by another run, waiting";

class ConcurrentRunsTest : public ReliabilityDrive {
 protected:
  std::string LogHostPath() const { return (drive.path() / "TOLVANE" / "RVXFind.Log").string(); }

  // Another run's hold on the log, taken through an open of its own.
  int HoldLog() const {
    const int fd = open(LogHostPath().c_str(), O_RDWR | O_CREAT, 0644);
    EXPECT_EQ(flock(fd, LOCK_EX), 0);
    return fd;
  }

  // Files enough that two runs overlap for a while.
  void AddMany(const std::string& folder) {
    for (int i = 0; i < 40; ++i)
      AddFile(folder + "/F" + std::to_string(i) + ".EXE", WithInstances(3000, {40, 900, 1900, 2800}));
  }
};

TEST_F(ConcurrentRunsTest, ARunWaitsForTheLogAndGoesOnOnceItIsFree) {
  int held = HoldLog();
  bool waited = false;
  host.onStatus = [&](std::string_view text) {
    if (text.find(kWaiting) == std::string_view::npos || held < 0) return;
    waited = true;
    close(held);  // the other run ends
    held = -1;
  };
  const TOutcome fix = RunFix();
  EXPECT_TRUE(waited);
  EXPECT_FALSE(fix.failed) << fix.message;
  EXPECT_NE(Read("A.EXE"), originals["A.EXE"]);
  host.onStatus = nullptr;
  held = HoldLog();
  host.onStatus = [&](std::string_view text) {
    if (text.find(kWaiting) != std::string_view::npos && held >= 0) close(std::exchange(held, -1));
  };
  EXPECT_FALSE(RunUndo().failed);  // Undo waits the same way
  EXPECT_EQ(Unrestorable(false), "");
}

TEST_F(ConcurrentRunsTest, StopWhileWaitingEndsTheRunWithItsMessageAndChangesNothing) {
  const int held = HoldLog();
  host.onStatus = [](std::string_view text) {
    if (text.find(kWaiting) != std::string_view::npos) StopFlag.store(true);
  };
  const TOutcome fix = RunFix();
  StopFlag.store(false);
  close(held);
  EXPECT_TRUE(fix.failed);
  EXPECT_EQ(fix.message, "Log File C:\\TOLVANE\\RVXFind.Log is in use by another run");
  EXPECT_EQ(Unrestorable(false), "");
}

// One run at a time writes beside the files of a drive, whatever log it keeps: a Fix waits for
// the drive's run lock, says so, and gives up after the host's wait limit.
TEST_F(ConcurrentRunsTest, AFixWaitsForTheDriveAndAWaitLimitEndsTheWait) {
  const int drive = open(this->drive.str().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(drive, LOCK_EX), 0);
  host.waitLimit = 0.2;
  state.LogFile = "C:\\TOLVANE\\OTHER.LOG";
  const TOutcome given = RunFix();
  EXPECT_TRUE(given.aborted) << given.message;
  ASSERT_FALSE(host.waitNotices.empty());
  EXPECT_EQ(host.waitNotices.front(), "Drive C: is in use by another run, waiting");
  EXPECT_NE(host.waitNotices.back().find("gave up after 0 s"), std::string::npos) << host.waitNotices.back();
  EXPECT_EQ(Unrestorable(false), "");
  EXPECT_EQ(ModesChanged(), "");
  // Undo waits the same way; once the drive is free both go on.
  host.waitLimit.reset();
  host.onStatus = [&](std::string_view text) {
    if (text.find("Drive C: is in use by another run, waiting") != std::string_view::npos && drive >= 0)
      flock(drive, LOCK_UN);
  };
  const TOutcome fix = RunFix();
  EXPECT_FALSE(fix.failed) << fix.message;
  EXPECT_NE(Read("A.EXE"), originals["A.EXE"]);
  ASSERT_EQ(flock(drive, LOCK_EX), 0);
  const TOutcome undo = RunUndo();
  EXPECT_FALSE(undo.failed) << undo.message;
  EXPECT_EQ(Unrestorable(false), "");
  host.onStatus = nullptr;
  close(drive);
}

TEST_F(ConcurrentRunsTest, TwoRunsAtOnceKeepEveryEntryAndEveryBackup) {
  enum class TRun { Fix, Scan, Undo };
  constexpr const char* kOther = "C:\\TOLVANE\\OTHER.LOG";
  constexpr const char* kLog = "C:\\TOLVANE\\RVXFind.Log";
  struct TCase {
    const char* what;
    bool fixedBefore;  // a whole Fix (log RVXFind.Log) runs first
    TRun first;
    const char* firstDir;
    TRun second;
    const char* secondDir;
    const char* secondLog;
  } cases[] = {
      {"two Fix runs on different folders", false, TRun::Fix, "C:\\T\\ONE", TRun::Fix, "C:\\T\\TWO", kLog},
      {"two Fix runs on one tree", false, TRun::Fix, "C:\\T", TRun::Fix, "C:\\T", kLog},
      {"a Scan during a Fix", false, TRun::Fix, "C:\\T", TRun::Scan, "C:\\T", kLog},
      {"two Fix runs on one tree with different logs", false, TRun::Fix, "C:\\T", TRun::Fix, "C:\\T", kOther},
      {"a Fix and an Undo with different logs", true, TRun::Undo, "C:\\T", TRun::Fix, "C:\\T", kOther},
      {"two Undo runs of one log", true, TRun::Undo, "C:\\T", TRun::Undo, "C:\\T", kLog},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    BuildTree();
    std::error_code ec;
    std::filesystem::remove(drive.path() / "TOLVANE" / "OTHER.LOG", ec);
    AddMany("ONE");
    AddMany("TWO");
    std::map<std::string, std::filesystem::file_time_type> dated;
    for (const auto& [relative, bytes] : originals)
      dated[relative] = std::filesystem::last_write_time(HostPath(relative));
    state.LogFile = kLog;
    if (c.fixedBefore) {
      ASSERT_FALSE(RunFix().failed);
    }
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::fflush(nullptr);
    pid_t children[2];
    for (int k = 0; k < 2; ++k) {
      children[k] = fork();
      if (children[k] == 0) {
        char go;
        close(start[1]);
        if (read(start[0], &go, 1) != 0) _exit(4);  // both start when the pipe closes
        state.EditDir = k == 0 ? c.firstDir : c.secondDir;
        state.LogFile = k == 0 ? kLog : c.secondLog;
        const TRun what = k == 0 ? c.first : c.second;
        const TOutcome run = what == TRun::Scan ? RunScan() : what == TRun::Undo ? RunUndo() : RunFix();
        if (run.failed) std::fprintf(stderr, "run %d failed: %s\n", k, run.message.c_str());
        _exit(run.failed ? 1 : 0);
      }
    }
    close(start[0]);
    close(start[1]);
    for (const pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    state.EditDir = "C:\\T";
    // Every backup is its file's original; then Undo of each log brings every file back, with
    // its mode and time.
    EXPECT_EQ(Unrestorable(true, true), "");
    for (const char* log : {kOther, kLog}) {
      if (!dos::FileExists(log)) continue;
      state.LogFile = log;
      const TOutcome undo = RunUndo();
      EXPECT_FALSE(undo.failed) << undo.message;
    }
    state.LogFile = kLog;
    EXPECT_EQ(Unrestorable(false, true), "");
    EXPECT_EQ(ModesChanged(), "");
    for (const auto& [relative, time] : dated)
      EXPECT_TRUE(std::filesystem::last_write_time(HostPath(relative)) == time) << relative << " newly dated";
  }
}

}  // namespace
}  // namespace tolvane::test
