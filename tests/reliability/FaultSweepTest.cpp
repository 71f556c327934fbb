// Every open, create, read and write of a command made to fail in turn, through the fault seam:
// each command ends with the system's message (or goes on where a failure is harmless), keeps
// what it did before, and leaves every file restorable.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "FaultSweep.h"
#include "ReliabilityDrive.h"
#include "settings/DriverInstall.h"
#include "text/Errors.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

// Each test runs once per kind in kFaultKinds, and one fixture object serves a whole sweep.
// Whatever an attempt changes stays for the next n, so every attempt first puts its files back.
class FaultSweepTest : public ReliabilityDrive, public ::testing::WithParamInterface<TFaultKind> {
 protected:
  // The count is what Sweep returned. After a failed check the sweep stops and the failing point
  // is counted too.
  void Report(const char* command, int points) const {
    std::printf("[ figures  ] %s, %s faults: %d points passed\n", command, GetParam().name, points);
  }
};

TEST_P(FaultSweepTest, FixRunEndsWithItsMessageAndEveryFixCanBeUndone) {
  // The tree is built before Arm(), so its own file operations are neither counted nor made to
  // fail. Disarm() comes before the checks and the Undo, which must run without a fault. If a run
  // makes three opens, n = 4 is not reached and Sweep returns 3.
  const int points = Sweep(GetParam(), [this](TFaultPoint& point) {
    BuildTree();
    point.Arm();
    const TOutcome fix = RunFix();
    point.Disarm();
    if (fix.failed) {
      EXPECT_TRUE(IsSystemMessage(fix.message)) << fix.message;
    }
    EXPECT_FALSE(fix.aborted);
    // No backup that is not a whole copy of its file, no file left with another mode, and no
    // change the log does not hold.
    EXPECT_EQ(Unrestorable(true), "");
    EXPECT_EQ(ModesChanged(), "");
    const TOutcome undo = RunUndo();
    // A fault can end the run before there is a log. Undo's result is then left open, but the
    // files are still compared with their originals.
    if (fs::exists(drive.path() / "TOLVANE" / "RVXFind.Log")) {
      EXPECT_FALSE(undo.failed) << undo.message;
    }
    EXPECT_EQ(Unrestorable(false), "") << "after the fix run ended with: " << fix.message;
  });
  // A sweep whose first fault is never reached returns 0 and would otherwise pass without having
  // tested anything.
  EXPECT_GT(points, 0);
  Report("fix", points);
}

TEST_P(FaultSweepTest, RetryOrIgnoreAtAFailedBackupLeavesEveryFileRestorable) {
  // Both answers share one test, and Sweep stops on any failure the test already has. A failure
  // under Retry therefore ends the Ignore sweep at its first fault point.
  for (const TMsgButton answer : {TMsgButton::Retry, TMsgButton::Ignore}) {
    SCOPED_TRACE(answer == TMsgButton::Retry ? "Retry" : "Ignore");
    const int points = Sweep(GetParam(), [&](TFaultPoint& point) {
      BuildTree();
      // Set anew for each fault point, so answers used or left over in one attempt do not carry
      // into the next.
      host.boxAnswers = {answer, answer, answer};
      point.Arm();
      const TOutcome fix = RunFix();
      point.Disarm();
      if (fix.failed) {
        EXPECT_TRUE(IsSystemMessage(fix.message)) << fix.message;
      }
      EXPECT_EQ(Unrestorable(true), "");
      RunUndo();
      EXPECT_EQ(Unrestorable(false), "") << "after the fix run ended with: " << fix.message;
    });
    EXPECT_GT(points, 0);
    Report(answer == TMsgButton::Retry ? "fix answering Retry" : "fix answering Ignore", points);
  }
}

TEST_P(FaultSweepTest, ALaterRunAppendsToWhatAFailedOneLeftAndUndoReadsBoth) {
  const int points = Sweep(GetParam(), [this](TFaultPoint& point) {
    BuildTree();
    point.Arm();
    const TOutcome first = RunFix();
    point.Disarm();
    // This run has no fault armed, so it must succeed whatever the first one left behind.
    const TOutcome second = RunFix();
    EXPECT_FALSE(second.failed) << second.message;
    const TOutcome undo = RunUndo();
    EXPECT_FALSE(undo.failed) << undo.message;
    EXPECT_EQ(Unrestorable(false, false), "") << "after the first run ended with: " << first.message;
  });
  EXPECT_GT(points, 0);
  Report("fix then fix again", points);
}

TEST_P(FaultSweepTest, UndoEndsWithItsMessageAndASecondUndoFinishesTheJob) {
  const int points = Sweep(GetParam(), [this](TFaultPoint& point) {
    BuildTree();
    // A failed ASSERT leaves only this lambda. The point was never armed and counts as not
    // reached, so the sweep ends there.
    ASSERT_FALSE(RunFix().failed);
    ASSERT_NE(Unrestorable(false), "");  // the fix changed the files
    host.boxAnswers.clear();
    point.Arm();
    const TOutcome undo = RunUndo();
    point.Disarm();
    if (undo.failed) {
      EXPECT_TRUE(IsSystemMessage(undo.message)) << undo.message;
    }
    // Undo never leaves a file longer or shorter than it was.
    for (const auto& [relative, original] : originals) EXPECT_EQ(Read(relative).size(), original.size()) << relative;
    const TOutcome again = RunUndo();
    EXPECT_FALSE(again.failed) << again.message;
    EXPECT_EQ(Unrestorable(false), "") << "after the first undo ended with: " << undo.message;
  });
  if (GetParam().op != dos::TFaultOp::Create) {
    EXPECT_GT(points, 0);  // Undo creates nothing
  }
  Report("undo", points);
}

TEST_P(FaultSweepTest, ScanChangesNothingAndEndsWithItsMessage) {
  const int points = Sweep(GetParam(), [this](TFaultPoint& point) {
    BuildTree();
    point.Arm();
    const TOutcome scan = RunScan();
    point.Disarm();
    if (scan.failed) {
      EXPECT_TRUE(IsSystemMessage(scan.message)) << scan.message;
      // A pattern file that cannot be read ends the run before any log is opened.
      if (scan.message.find("Pattern.RVX") != std::string::npos) {
        EXPECT_FALSE(fs::exists(drive.path() / "TOLVANE" / "RVXFind.Log"));
      }
    }
    // No Undo comes before this check: the files must still be the originals.
    EXPECT_EQ(Unrestorable(false), "");
    EXPECT_FALSE(fs::exists(drive.path() / "TOLVANE" / "COPYFILE.BAT"));
  });
  EXPECT_GT(points, 0);
  Report("scan", points);
}

TEST_P(FaultSweepTest, ConfigSysIsEitherTheOldFileOrTheNewOneNeverHalfOfIt) {
  const std::string old = "DEVICE=C:\\DOS\\HIMEM.SYS\r\nREM tolvn.sys 1900\r\nFILES=40\r\n";
  // The REM line is replaced where it stands; its neighbours and the CRLF line ends stay.
  const std::string rewritten = "DEVICE=C:\\DOS\\HIMEM.SYS\r\n" + DriverLine(1960) + "\r\nFILES=40\r\n";
  state.DriverFound = true;
  const int points = Sweep(GetParam(), [&](TFaultPoint& point) {
    drive.Write("Config.sys", old);
    point.Arm();
    std::string message;
    // InstallDriver reports failure by throwing. Catching it here lets Disarm() and the file
    // checks still run.
    try {
      InstallDriver(state, 1960);
    } catch (const EError& error) {
      message = error.what();
    }
    point.Disarm();
    const std::string now = drive.Read("Config.sys");
    if (message.empty()) {
      EXPECT_EQ(now, rewritten);
    } else {
      // Whichever operation failed, the message must begin with the DOS path of the file being
      // rewritten, not that of a side file.
      EXPECT_EQ(message.rfind("C:\\Config.sys: ", 0), 0u) << message;
      EXPECT_EQ(now, old);
    }
    // No side file may stay in the drive's root, after success or failure. With position 0, rfind
    // matches only at the start of the name.
    for (const auto& item : fs::directory_iterator(drive.path()))
      EXPECT_EQ(item.path().filename().string().rfind("CONFIG.$", 0), std::string::npos) << item.path();
  });
  EXPECT_GT(points, 0);
  Report("Config.sys rewrite", points);
}

// The kind's name becomes the test's suffix, as in Ops/FaultSweepTest.<test>/open, so names in
// kFaultKinds must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ops, FaultSweepTest, ::testing::ValuesIn(kFaultKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane::test
