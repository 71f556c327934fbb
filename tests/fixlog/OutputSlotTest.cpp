// The output slots: appending, one CR LF line per write, Written, and the two write errors.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "fixlog/OutputSlot.h"
#include "platform/DosFs.h"
#include "support/TempDir.h"
#include "text/Errors.h"

namespace tolvane {
namespace {

using test::TTempDir;

// LogSlot and BatchSlot are globals that outlive a test, as do injected faults, so TearDown resets
// them all. It runs before the members are destroyed, which closes the files while their directory
// still exists.
class OutputSlotTest : public ::testing::Test {
 protected:
  void SetUp() override { dos::MapDrive('C', drive.str()); }
  void TearDown() override {
    CloseOutput(LogSlot);
    CloseOutput(BatchSlot);
    dos::ClearFaults();
  }
  TTempDir drive;
};

TEST_F(OutputSlotTest, CreatesAMissingFileAndAppendsToAnExistingOne) {
  OpenOutput(LogSlot, "C:\\NEW.LOG");
  // Opening alone creates the file but does not count as writing; Written turns true with the
  // first line and false again on close.
  EXPECT_FALSE(LogSlot.Written);
  CloseOutput(LogSlot);
  EXPECT_EQ(drive.Read("NEW.LOG"), "");

  drive.Write("OLD.LOG", "first\r\n");
  OpenOutput(LogSlot, "C:\\OLD.LOG");
  WriteLine(LogSlot, "second");
  WriteLineFmt(LogSlot, "%s %d", {"third", 3});
  EXPECT_TRUE(LogSlot.Written);
  CloseOutput(LogSlot);
  EXPECT_FALSE(LogSlot.Written);
  EXPECT_EQ(drive.Read("OLD.LOG"), "first\r\nsecond\r\nthird 3\r\n");
}

TEST_F(OutputSlotTest, ReopeningASlotClosesItAndClearsWritten) {
  OpenOutput(BatchSlot, "C:\\A.BAT");
  WriteLine(BatchSlot, "COPY X Y");
  // No CloseOutput before this: opening the slot again must finish A.BAT itself, and the next line
  // must go to B.BAT only.
  OpenOutput(BatchSlot, "C:\\B.BAT");
  EXPECT_FALSE(BatchSlot.Written);
  WriteLine(BatchSlot, "COPY Z W");
  CloseOutput(BatchSlot);
  EXPECT_EQ(drive.Read("A.BAT"), "COPY X Y\r\n");
  EXPECT_EQ(drive.Read("B.BAT"), "COPY Z W\r\n");
}

TEST_F(OutputSlotTest, AShortWriteRaisesTheSlotsErrorAndKeepsTheEarlierLines) {
  OpenOutput(LogSlot, "C:\\RVXFIND.LOG");
  WriteLine(LogSlot, "kept");
  // Cleared by hand after the good line, so that the check at the end shows that neither failed
  // write sets it.
  LogSlot.Written = false;
  dos::InjectFault(dos::TFaultOp::Write, 1, ENOSPC);
  try {
    WriteLine(LogSlot, "lost");
    FAIL() << "no error";
  } catch (const TUserException& e) {
    EXPECT_EQ(e.Message(), "File \"C:\\RVXFIND.LOG\" write error");
  }
  dos::InjectFault(dos::TFaultOp::Write, 1, EIO);
  try {
    WriteLineFmt(LogSlot, "Find In %s", {"X"});
    FAIL() << "no error";
  } catch (const TUserException& e) {
    // The wording depends on the function used: WriteLine puts the path in quotes after "File",
    // WriteLineFmt names the log file.
    EXPECT_EQ(e.Message(), "Log File C:\\RVXFIND.LOG write error");
  }
  EXPECT_FALSE(LogSlot.Written);
  CloseOutput(LogSlot);
  EXPECT_EQ(drive.Read("RVXFIND.LOG"), "kept\r\n");
}

// OpenOutput does not report the failure itself. A caller learns of it from the first write, so
// opening without an error proves nothing.
TEST_F(OutputSlotTest, AFileThatCannotBeOpenedFailsAtItsFirstWrite) {
  dos::InjectFault(dos::TFaultOp::Create, 1, EACCES);
  OpenOutput(BatchSlot, "C:\\COPYFILE.BAT");
  EXPECT_THROW(WriteLineFmt(BatchSlot, "COPY %s %s", {"A", "B"}), TUserException);
  // A closed slot fails the same way.
  EXPECT_THROW(WriteLine(LogSlot, "x"), TUserException);
}

// A line holds at most 253 characters plus CR LF, 255 in all. The text is cut, never the line end,
// so the next line still starts on its own.
TEST_F(OutputSlotTest, ALineTooLongKeepsItsLineEnd) {
  EXPECT_EQ(OutputLine("abc"), "abc\r\n");
  EXPECT_EQ(OutputLine(std::string(253, 'x')), std::string(253, 'x') + "\r\n");
  EXPECT_EQ(OutputLine(std::string(300, 'x')), std::string(253, 'x') + "\r\n");
  OpenOutput(LogSlot, "C:\\LONG.LOG");
  WriteLine(LogSlot, std::string(260, 'y'));
  WriteLine(LogSlot, "next");
  CloseOutput(LogSlot);
  EXPECT_EQ(drive.Read("LONG.LOG"), std::string(253, 'y') + "\r\nnext\r\n");
}

}  // namespace
}  // namespace tolvane
