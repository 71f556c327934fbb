// LogHit: the pane line and the exact bytes of a log entry, changed and unchanged.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "fixlog/LogHit.h"
#include "fixlog/OutputSlot.h"
#include "patterns/TMMatch.h"
#include "platform/DosFs.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"
#include "text/Errors.h"

namespace tolvane {
namespace {

using test::TRecordingHost;
using test::TTempDir;

class LogHitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dos::MapDrive('C', drive.str());
    record.Name = "REC1";
    OpenOutput(LogSlot, "C:\\RVXFIND.LOG");
  }
  void TearDown() override { CloseOutput(LogSlot); }
  std::string Log() {
    CloseOutput(LogSlot);
    return drive.Read("RVXFIND.LOG");
  }

  TTempDir drive;
  TRecordingHost host;
  THostGuard guard{host};
  TMMatch record;
  std::int32_t foundInstances = 0;  // the run's count that the pane line shows
};

TEST_F(LogHitTest, AnUnchangedInstanceHasHeadBeforeDumpAndEmptyLine) {
  foundInstances = 1;
  LogHit("C:\\APP\\A.EXE", 5, "11 22 ", "", record.Name, foundInstances);
  foundInstances = 1234;
  LogHit("C:\\APP\\B.EXE", 968, "33 ", "", record.Name, foundInstances);
  EXPECT_EQ(host.messages, (std::vector<std::string>{"  1 C:\\APP\\A.EXE,5", "1234 C:\\APP\\B.EXE,968"}));
  EXPECT_EQ(Log(),
            "Find In C:\\APP\\A.EXE at 5, (REC1)\r\n11 22 \r\n\r\n"
            "Find In C:\\APP\\B.EXE at 968, (REC1)\r\n33 \r\n\r\n");
}

TEST_F(LogHitTest, AChangedInstanceAddsReplWithAndTheAfterDump) {
  foundInstances = 3;
  LogHit("C:\\APPS\\DEMO.EXE", 5, "11 22 33 44 \r\n55 ", "11 22 55 66 ", record.Name, foundInstances);
  LogHit("C:\\APPS\\DEMO.EXE", 4064, "77 ", "88 ", record.Name, foundInstances);
  EXPECT_EQ(host.messages,
            (std::vector<std::string>{"  3 C:\\APPS\\DEMO.EXE,   5 Modified", "  3 C:\\APPS\\DEMO.EXE,4064 Modified"}));
  EXPECT_EQ(Log(),
            "Find In C:\\APPS\\DEMO.EXE at 5, (REC1)\r\n11 22 33 44 \r\n55 \r\nRepl With \r\n11 22 55 66 \r\n\r\n"
            "Find In C:\\APPS\\DEMO.EXE at 4064, (REC1)\r\n77 \r\nRepl With \r\n88 \r\n\r\n");
}

// Every failing line of an entry takes the whole entry back, and the lines after it start where it
// started: no hole, no rest of the cut entry.
TEST_F(LogHitTest, AnEntryCutShortIsTakenBackAndTheNextStartsInItsPlace) {
  foundInstances = 1;
  LogHit("C:\\A.EXE", 1, "11 ", "22 ", record.Name, foundInstances);
  const std::string first = "Find In C:\\A.EXE at 1, (REC1)\r\n11 \r\nRepl With \r\n22 \r\n\r\n";
  for (int failing = 1; failing <= 5; ++failing) {
    dos::InjectFault(dos::TFaultOp::Write, failing, ENOSPC);
    EXPECT_THROW(WriteHitEntry("C:\\B.EXE", 2, "33 ", "44 ", record.Name), TUserException) << failing;
    dos::ClearFaults();
  }
  WriteHitEntry("C:\\C.EXE", 3, "55 ", "", record.Name);
  WriteLine(LogSlot, "after");
  EXPECT_EQ(Log(), first + "Find In C:\\C.EXE at 3, (REC1)\r\n55 \r\n\r\nafter\r\n");
}

}  // namespace
}  // namespace tolvane
