// tolvane undo through the built program: its lines on standard output, its errors and exit
// codes, and --on-error for the Cancel/Retry/Ignore box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LogText.h"
#include "support/BusyProgram.h"
#include "support/ProgramDrive.h"

namespace tolvane {
namespace {

using test::Entry;

using test::kContext;
using test::kFixed;
using test::kOriginal;

// One changed byte at position 16, after the shared context, as the restored lines below report
// it.
std::string FixedEntry(const std::string& path) { return Entry(path, 0, kOriginal, kContext + "\xBB"); }

// Each test gets a new fixture and so a new drive, with both programs fixed and the log in the
// place where undo looks by default.
class UndoCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive.Drive().Write("APPS/A.EXE", kFixed);
    drive.Drive().Write("APPS/B.EXE", kFixed);
    drive.Drive().Write("TOLVANE/RVXFind.Log", FixedEntry("C:\\APPS\\A.EXE") + FixedEntry("C:\\APPS\\B.EXE"));
  }
  std::string Read(const char* relative) const { return drive.Drive().Read(relative); }

  test::TProgramDrive drive;
};

// The first run's output is compared whole, which also shows that a bare folder is widened to the
// mask *.* in the heading.
TEST_F(UndoCliTest, PrintsThePaneLinesAndASecondRunChangesNothing) {
  const test::TProgramRun first = drive.Run({"undo", "C:\\APPS"});
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out,
            "Undo Tolvane 2000 in files \"C:\\APPS\\*.*\"\n"
            "There are 2 fixed Record(s)\n"
            "File \"C:\\APPS\\A.EXE\" has been restored at position 16\n"
            "File \"C:\\APPS\\B.EXE\" has been restored at position 16\n"
            "2 File(s) searched 2 instance(s) undo in 2 File(s)\n");
  EXPECT_EQ(Read("APPS/A.EXE"), kOriginal);
  EXPECT_EQ(Read("APPS/B.EXE"), kOriginal);

  // A host path names the same folder.
  const test::TProgramRun second = drive.Run({"undo", (drive.Drive().path() / "APPS").string()});
  EXPECT_EQ(second.code, 0) << second.err;
  EXPECT_NE(second.out.find("File \"C:\\APPS\\A.EXE\" has been fixed at position 16\n"), std::string::npos);
  EXPECT_NE(second.out.find("2 File(s) searched 0 instance(s) undo in 0 File(s)\n"), std::string::npos);
  EXPECT_EQ(Read("APPS/A.EXE"), kOriginal);
}

TEST_F(UndoCliTest, ErrorsGoToStandardErrorWithExitCodeTwo) {
  std::filesystem::remove(drive.Drive().path() / "TOLVANE" / "RVXFind.Log");
  const test::TProgramRun missing = drive.Run({"undo"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.err, "Error! Log File \"C:\\TOLVANE\\RVXFind.Log\" does not exist.\n");

  const test::TProgramRun usage = drive.Run({"undo", "--on-error", "later"});
  EXPECT_EQ(usage.code, 64);
}

TEST_F(UndoCliTest, AFileInUseIsCancelledWithoutATerminalAndSkippedWithIgnore) {
  const std::filesystem::path a = drive.Drive().path() / "APPS" / "A.EXE";
  // A file that is a running program cannot be opened for writing, not even by root.
  test::CopySleepTo(a);
  const test::TBusyProgram running(a);
  ASSERT_TRUE(running.Running());
  const std::string inUse = Read("APPS/A.EXE");

  const test::TProgramRun closed = drive.Run({"undo", "C:\\APPS"});
  EXPECT_EQ(closed.code, 2);
  // The question is shown, then answered as a box closed otherwise.
  EXPECT_EQ(closed.err.find("Error: Undo file \"C:\\APPS\\A.EXE\",but it can not be restored. Would you like to "
                            "continue with undo?\n"),
            0u);
  const std::string cancelled = "File C:\\APPS\\A.EXE Can not be restored, Undo will be canceled.\n";
  ASSERT_GE(closed.err.size(), cancelled.size());
  EXPECT_EQ(closed.err.substr(closed.err.size() - cancelled.size()), cancelled);
  EXPECT_NE(closed.out.find("1 File(s) searched 0 instance(s) undo in 0 File(s)\n"), std::string::npos);
  EXPECT_EQ(Read("APPS/B.EXE"), kFixed);  // the walk ended at A.EXE

  const test::TProgramRun ignored = drive.Run({"undo", "C:\\APPS", "--on-error", "ignore"});
  EXPECT_EQ(ignored.code, 0) << ignored.err;
  EXPECT_NE(ignored.out.find("2 File(s) searched 1 instance(s) undo in 1 File(s)\n"), std::string::npos);
  EXPECT_EQ(Read("APPS/A.EXE"), inUse);
  EXPECT_EQ(Read("APPS/B.EXE"), kOriginal);
}

TEST_F(UndoCliTest, RetryByOptionGivesUpOnAFileThatStaysInUse) {
  test::CopySleepTo(drive.Drive().path() / "APPS" / "A.EXE");
  const test::TBusyProgram running(drive.Drive().path() / "APPS" / "A.EXE");
  ASSERT_TRUE(running.Running());
  const test::TProgramRun retried = drive.Run({"undo", "C:\\APPS", "--on-error", "retry"});
  EXPECT_EQ(retried.code, 2);
  EXPECT_NE(retried.err.find("File C:\\APPS\\A.EXE Can not be restored, Undo will be canceled."), std::string::npos);
  EXPECT_EQ(Read("APPS/B.EXE"), kFixed);
}

TEST_F(UndoCliTest, ReadsTheLogThatLogNames) {
  // Moved and not copied, so the default log no longer exists and a run that ignored the option
  // would fail.
  std::filesystem::rename(drive.Drive().path() / "TOLVANE" / "RVXFind.Log", drive.Drive().path() / "OLD.LOG");
  const test::TProgramRun run = drive.Run({"undo", "C:\\APPS", "--log", "C:\\OLD.LOG"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("2 File(s) searched 2 instance(s) undo in 2 File(s)\n"), std::string::npos);
  EXPECT_EQ(Read("APPS/A.EXE"), kOriginal);
}

}  // namespace
}  // namespace tolvane
