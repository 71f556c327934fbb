// Runs that meet at the fix log: one waits while another holds it, Stop ends the wait, and two
// runs started at the same moment (two Fix runs on different folders or on one tree, a Scan
// during a Fix) keep every entry and every backup, so Undo brings every file back.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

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

TEST_F(ConcurrentRunsTest, TwoRunsAtOnceKeepEveryEntryAndEveryBackup) {
  struct TCase {
    const char* what;
    const char* firstDir;
    bool secondIsScan;
    const char* secondDir;
  } cases[] = {
      {"two Fix runs on different folders", "C:\\T\\ONE", false, "C:\\T\\TWO"},
      {"two Fix runs on one tree", "C:\\T", false, "C:\\T"},
      {"a Scan during a Fix", "C:\\T", true, "C:\\T"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    BuildTree();
    AddMany("ONE");
    AddMany("TWO");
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
        const TOutcome run = k == 1 && c.secondIsScan ? RunScan() : RunFix();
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
    // Every backup is its file's original; then Undo brings every file back.
    EXPECT_EQ(Unrestorable(true, true), "");
    const TOutcome undo = RunUndo();
    EXPECT_FALSE(undo.failed) << undo.message;
    EXPECT_EQ(Unrestorable(false, true), "");
  }
}

}  // namespace
}  // namespace tolvane::test
