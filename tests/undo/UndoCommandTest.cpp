// The Undo Fix command as the front ends call it: its lines, its errors, the result window, and
// the clean-up on every path.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "LogText.h"
#include "UndoDrive.h"
#include "text/Errors.h"
#include "undo/UndoCommand.h"

namespace tolvane {
namespace {

using test::Entry;
using test::Lines;

using test::kContext;
using test::kFixed;
using test::kOriginal;
// The entry gives position 0, yet the tests expect the restore to be reported at position 16.
const std::string kEntryA = Entry("C:\\APPS\\A.EXE", 0, kOriginal, kContext + "\xBB");
// Built from the folder and mask that SetUp puts in the state. It is expected even when the log
// turns out missing or bad, so it must be issued before the log is read.
constexpr const char* kFirstLine = "Undo Tolvane 2000 in files \"C:\\APPS\\*.*\"";

class UndoCommandTest : public test::UndoDrive {
 protected:
  void SetUp() override {
    // The base goes first because File below needs the drive. The folder and mask follow
    // SetDefaults so that the defaults cannot replace them.
    UndoDrive::SetUp();
    SetDefaults(state);
    state.EditDir = "C:\\APPS";
    state.EditFile = "*.*";
    File("APPS/A.EXE", kFixed);
  }
  // Runs the command; the text of the error that ended it, empty when none did.
  std::string Run() {
    // Only EError becomes text here; another exception type escapes and fails the test.
    std::string error;
    try {
      RunUndoCommand(state);
    } catch (const EError& e) {
      error = e.Message();
    }
    // Checked after success and error alike, so each test that goes through Run also covers the
    // clean-up.
    EXPECT_FALSE(state.Busy);
    EXPECT_EQ(state.Seek, nullptr);
    return error;
  }

  TMainState state;
};

TEST_F(UndoCommandTest, RestoresAndShowsThePaneInTheResultWindow) {
  Log(kEntryA);
  EXPECT_EQ(Run(), "");
  const std::vector<std::string> lines{kFirstLine, "There are 1 fixed Record(s)",
                                       "File \"C:\\APPS\\A.EXE\" has been restored at position 16",
                                       "1 File(s) searched 1 instance(s) undo in 1 File(s)"};
  EXPECT_EQ(host.messages, lines);
  // Fatal on failure, since the next line indexes the first result.
  ASSERT_EQ(host.results.size(), 1u);
  EXPECT_EQ(host.results[0], lines);
  EXPECT_EQ(Read("APPS/A.EXE"), kOriginal);
  EXPECT_EQ(Read("TOLVANE/RVXFIND.LOG"), kEntryA);  // the log is only read
}

TEST_F(UndoCommandTest, ALogWithNothingToRestoreStillShowsTheResult) {
  // Creates a log of zero length, which is no error, unlike a missing log.
  Log("");
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(host.messages, (std::vector<std::string>{kFirstLine, "There are 0 fixed Record(s)",
                                                     "No files need to be restored. Undo canceled."}));
  EXPECT_EQ(host.results.size(), 1u);
}

TEST_F(UndoCommandTest, ErrorsThatEndTheCommandBeforeTheWalk) {
  struct TCase {
    const char* what;
    std::string log;  // empty: no log at all
    bool failOpen;
    std::string error;
  } cases[] = {
      {"no log", "", false, "Error! Log File \"C:\\TOLVANE\\RVXFind.Log\" does not exist."},
      {"a bad head line after a good entry", kEntryA + Lines({"Find In C:\\APPS\\A.EXE, at 0 (R)", "11 ", ""}), false,
       "Log File \"C:\\TOLVANE\\RVXFind.Log\" is invalid or has been modified. Files cannot be restored. Undo "
       "cancelled."},
      {"a position that is no number", Lines({"Find In C:\\APPS\\A.EXE at 1O, (R)", "11 ", ""}), false,
       "'1O' is not a valid integer value"},
      {"a log that cannot be read", kEntryA, true, "C:\\TOLVANE\\RVXFind.Log: "},
  };
  for (const TCase& c : cases) {
    std::filesystem::remove(HostPath("TOLVANE/RVXFIND.LOG"));
    if (!c.log.empty()) Log(c.log);
    // The run's first open is of its journal of modes (there from the cases before), the second
    // the log's.
    if (c.failOpen) dos::InjectFault(dos::TFaultOp::Open, 2, EIO);
    host.messages.clear();
    const std::string error = Run();
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(host.messages, std::vector<std::string>{kFirstLine}) << c.what;
    EXPECT_TRUE(host.results.empty()) << c.what;
    EXPECT_EQ(Read("APPS/A.EXE"), kFixed) << c.what;
  }
}

TEST_F(UndoCommandTest, CancelInTheWalkKeepsTheSummaryButShowsNoResult) {
  Log(kEntryA);
  dos::InjectFault(dos::TFaultOp::Open, 2, EACCES);  // the log is the first open, A.EXE the second
  EXPECT_EQ(Run(), "File C:\\APPS\\A.EXE Can not be restored, Undo will be canceled.");
  // Calling back() on an empty vector is undefined, so the test stops here instead.
  ASSERT_FALSE(host.messages.empty());
  // The file whose open failed counts as searched but not as undone: 1, 0, 0.
  EXPECT_EQ(host.messages.back(), "1 File(s) searched 0 instance(s) undo in 0 File(s)");
  EXPECT_TRUE(host.results.empty());
}

TEST_F(UndoCommandTest, DoesNothingWhileAnotherCommandRuns) {
  Log(kEntryA);
  state.Busy = true;
  // Called directly because Run expects Busy to be false afterwards, while here the flag belongs
  // to the other command and must stay set.
  RunUndoCommand(state);
  EXPECT_TRUE(state.Busy);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(Read("APPS/A.EXE"), kFixed);
}

}  // namespace
}  // namespace tolvane
