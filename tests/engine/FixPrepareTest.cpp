// Preparing a file for its first fix: read-only bit, backup, the indirect route through a copy
// with its COPYFILE.BAT line, and each answer of the two boxes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "engine/FileScan.h"
#include "engine/Fix.h"
#include "engine/RVXSeek.h"
#include "fixlog/OutputSlot.h"
#include "platform/DosFs.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"
#include "text/Errors.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using test::TRecordingHost;
using test::TTempDir;

// The original, the copy and the backup are all compared with these bytes, so one changed byte in
// any of them shows.
const std::string kBytes = "MZ original bytes of the program, unchanged";

class PrepareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The drive has to be mapped first, because the batch file below is opened by its DOS path.
    // Its folder must exist by then too.
    dos::MapDrive('C', drive.str());
    fs::create_directories(drive.path() / "TOLVANE");
    OpenOutput(BatchSlot, R"(C:\TOLVANE\COPYFILE.BAT)");
    seek.BackUpIf = true;
  }
  void TearDown() override {
    CloseOutput(BatchSlot);
    // PrepareForWrite may have put another handle here, so the one closed is whatever the scan
    // holds at the end, not the one StartScan opened.
    dos::FileClose(scan.Handle);
    // A fault that a test set but did not use up must not reach the next test.
    dos::ClearFaults();
  }

  fs::path HostFile(std::string_view relative) const { return drive.path() / std::string(relative); }
  bool Exists(std::string_view relative) const { return fs::exists(HostFile(relative)); }
  mode_t ModeOf(std::string_view relative) const {
    struct stat st {};
    EXPECT_EQ(stat(HostFile(relative).c_str(), &st), 0);
    return st.st_mode & 07777;
  }

  // The scan of a file as ScanFile sets it up: open for reading, the walk's entry.
  void StartScan(std::string_view dosPath, std::string_view relative, mode_t mode) {
    const fs::path file = drive.Write(relative, kBytes);
    // The mode is set before the entry is read, so that the entry describes the file as the test
    // wants it.
    ASSERT_EQ(chmod(file.c_str(), mode), 0);
    scan.FileName = std::string(dosPath);
    auto entry = dos::FileEntry(dosPath);
    ASSERT_TRUE(entry.has_value());
    scan.Entry = *entry;
    scan.Seek = &seek;
    // MakeInUse has to come after this call, as it does in each test here: its fault is set on
    // Open, and this open must succeed.
    scan.Handle = dos::FileOpen(dosPath, dos::TOpenMode::Read);
    ASSERT_NE(scan.Handle, dos::kNoHandle);
  }

  // The file cannot be opened for writing, like a running program (refused even to root).
  void MakeInUse() { dos::InjectFault(dos::TFaultOp::Open, 1, ETXTBSY); }

  // Whether Handle takes a write: a probe at the file's end, taken back at once.
  bool HandleWrites() {
    // The seek returns the old size, which is what the file is cut back to after the probe. On a
    // handle open only for reading the write fails and the file stays as it is.
    const std::int64_t end = dos::FileSeek(scan.Handle, 0, dos::TSeekOrigin::End);
    const bool wrote = dos::FileWrite(scan.Handle, "!", 1) == 1;
    if (wrote) {
      // Cutting the file does not move the handle, which is left one byte past the end; seek
      // before using it again.
      EXPECT_EQ(ftruncate(scan.Handle, end), 0);
    }
    return wrote;
  }
  bool HandleReads() {
    char c = 0;
    // Reading one byte from the start proves the handle usable. It leaves the position at 1, and
    // an empty file would give false.
    return dos::FileSeek(scan.Handle, 0, dos::TSeekOrigin::Begin) == 0 && dos::FileRead(scan.Handle, &c, 1) == 1;
  }

  std::string Batch() const { return drive.Read("TOLVANE/COPYFILE.BAT"); }

  std::string Canceled(std::string_view expected) {
    try {
      PrepareForWrite(scan);
    } catch (const TUserException& e) {
      // Only a TUserException counts as the end of the run. Any other exception leaves this
      // function and fails the test, and a normal return is reported below.
      EXPECT_EQ(e.Message(), expected);
      return e.Message();
    }
    ADD_FAILURE() << "no error";
    return {};
  }

  TTempDir drive;
  TRecordingHost host;
  // The guard refers to host, so it is declared after it and destroyed before it.
  THostGuard guard{host};
  TRVXSeek seek;
  TFileScan scan;
};

TEST_F(PrepareTest, BacksUpOnceBeforeTheFirstFix) {
  StartScan(R"(C:\APP\PROG.EXE)", "APP/PROG.EXE", 0644);
  ASSERT_TRUE(PrepareForWrite(scan));
  EXPECT_TRUE(HandleWrites());
  EXPECT_EQ(drive.Read("APP/PROG._20"), kBytes);
  EXPECT_EQ(host.messages, (std::vector<std::string>{R"(Backup file "C:\APP\PROG.EXE" to "C:\APP\PROG._20")"}));
  EXPECT_TRUE(host.questions.empty());
  EXPECT_EQ(scan.FileName, R"(C:\APP\PROG.EXE)");

  // Once prepared, the file is left alone: no second backup, no message.
  scan.Prepared = true;
  // Prepared is set by the test itself here, so the second call must return true at once and leave
  // the handle as it is.
  const dos::THandle handle = scan.Handle;
  EXPECT_TRUE(PrepareForWrite(scan));
  EXPECT_EQ(scan.Handle, handle);
  // With _20 taken, a second backup would have gone to the next name, _21.
  EXPECT_FALSE(Exists("APP/PROG._21"));
  EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(PrepareTest, WithoutBackupsOnlyOpensForWriting) {
  seek.BackUpIf = false;
  StartScan(R"(C:\APP\PROG.EXE)", "APP/PROG.EXE", 0644);
  ASSERT_TRUE(PrepareForWrite(scan));
  EXPECT_TRUE(HandleWrites());
  EXPECT_FALSE(Exists("APP/PROG._20"));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(PrepareTest, ReadOnlyFileIsMadeWritableAndItsBackupKeepsTheMode) {
  StartScan(R"(C:\APP\PROG.EXE)", "APP/PROG.EXE", 0444);
  ASSERT_TRUE(PrepareForWrite(scan));
  EXPECT_TRUE(HandleWrites());
  // The write bit stays set while the file is being fixed, whereas the backup already carries the
  // original 0444.
  EXPECT_NE(ModeOf("APP/PROG.EXE") & S_IWUSR, 0u);
  EXPECT_EQ(ModeOf("APP/PROG._20"), 0444u);
}

// Skip and Cancel in the indirect-modify box: the file is not fixed and keeps its mode.
TEST_F(PrepareTest, SkipLeavesTheFileReadableAndUnchanged) {
  StartScan(R"(C:\APP\PROG.EXE)", "APP/PROG.EXE", 0444);
  MakeInUse();
  host.modAnswers = {TModAnswer::Skip};
  EXPECT_FALSE(PrepareForWrite(scan));
  EXPECT_EQ(host.questions, (std::vector<std::string>{R"(file "C:\APP\PROG.EXE" )"}));
  // Skip returns false and does not throw, so the scan goes on and still needs a handle it can
  // read from.
  EXPECT_TRUE(HandleReads());
  // Making the file writable comes before the box can be answered, so a skipped file must have its
  // read-only mode put back.
  EXPECT_EQ(ModeOf("APP/PROG.EXE"), 0444u);
  EXPECT_FALSE(Exists("APP/PROG.~20"));
  EXPECT_FALSE(Exists("APP/PROG._20"));
  EXPECT_EQ(Batch(), "");

  // The next instance to be fixed asks again.
  MakeInUse();
  host.modAnswers = {TModAnswer::Skip};
  EXPECT_FALSE(PrepareForWrite(scan));
  EXPECT_EQ(host.questions.size(), 2u);
}

TEST_F(PrepareTest, CancelOrClosedBoxEndsTheRun) {
  for (const TModAnswer answer : {TModAnswer::Cancel, TModAnswer::Closed}) {
    StartScan(R"(C:\APP\PROG.EXE)", "APP/PROG.EXE", 0444);
    MakeInUse();
    host.modAnswers = {answer};
    Canceled(R"(File C:\APP\PROG.EXE can not be fixed,Search is canceled)");
    EXPECT_EQ(ModeOf("APP/PROG.EXE"), 0444u);
    EXPECT_FALSE(Exists("APP/PROG._20"));
    // StartScan overwrites the handle in the next round, so it is closed here. Resetting it keeps
    // TearDown from closing the same handle twice.
    dos::FileClose(scan.Handle);
    scan.Handle = dos::kNoHandle;
  }
}

TEST_F(PrepareTest, IndirectRoutePatchesACopyAndQueuesItsCopyLine) {
  StartScan(R"(C:\WIN\SYS.DLL)", "WIN/SYS.DLL", 0644);
  MakeInUse();
  host.modAnswers = {TModAnswer::Modify};
  ASSERT_TRUE(PrepareForWrite(scan));

  // From here on the scan names the copy, so later messages and log entries refer to it and not to
  // the program.
  EXPECT_EQ(scan.FileName, R"(C:\WIN\SYS.~20)");
  EXPECT_EQ(drive.Read("WIN/SYS.~20"), kBytes);
  // The backup is made from the copy, named after it, and holds the unchanged bytes.
  EXPECT_EQ(drive.Read("WIN/SYS._20"), kBytes);
  EXPECT_EQ(host.messages, (std::vector<std::string>{R"(copy file "C:\WIN\SYS.DLL" to "C:\WIN\SYS.~20")",
                                                     R"(Backup file "C:\WIN\SYS.~20" to "C:\WIN\SYS._20")"}));
  EXPECT_EQ(Batch(), "COPY C:\\WIN\\SYS.~20 C:\\WIN\\SYS.DLL\r\n");
  // The flag tells that a line was queued; the refused line in
  // IndirectRouteRefusesALineThatWouldBeCut leaves it false.
  EXPECT_TRUE(BatchSlot.Written);

  // Handle now writes to the copy; the file itself is untouched.
  ASSERT_EQ(dos::FileSeek(scan.Handle, 0, dos::TSeekOrigin::Begin), 0);
  ASSERT_EQ(dos::FileWrite(scan.Handle, "XY", 2), 2);
  EXPECT_EQ(drive.Read("WIN/SYS.~20").substr(0, 2), "XY");
  EXPECT_EQ(drive.Read("WIN/SYS.DLL"), kBytes);
}

TEST_F(PrepareTest, IndirectRouteOfAReadOnlyFileLeavesItWritableForTheCopyLine) {
  StartScan(R"(C:\WIN\SYS.DLL)", "WIN/SYS.DLL", 0444);
  MakeInUse();
  host.modAnswers = {TModAnswer::Modify};
  ASSERT_TRUE(PrepareForWrite(scan));
  // The COPY line will overwrite this file later, so it must not get its read-only bit back,
  // unlike after Skip or Cancel.
  EXPECT_NE(ModeOf("WIN/SYS.DLL") & S_IWUSR, 0u);
  // The copy takes the fix now; it gets its mode back when the scan ends.
  EXPECT_TRUE(HandleWrites());
  // The backup is made from the copy but keeps the mode of the original file, not the writable one
  // the copy has for now.
  EXPECT_EQ(ModeOf("WIN/SYS._20"), 0444u);
}

TEST_F(PrepareTest, IndirectRouteQuotesANameWithABlank) {
  seek.BackUpIf = false;
  StartScan(R"(C:\MY APPS\A&B.EXE)", "MY APPS/A&B.EXE", 0644);
  MakeInUse();
  host.modAnswers = {TModAnswer::Modify};
  ASSERT_TRUE(PrepareForWrite(scan));
  EXPECT_EQ(Batch(), "COPY \"C:\\MY APPS\\A&B.~20\" \"C:\\MY APPS\\A&B.EXE\"\r\n");
}

TEST_F(PrepareTest, IndirectRouteRefusesALineThatWouldBeCut) {
  // The names have 3 + 60 + 1 + 8 = 72 characters each, so the line would need 5 + 72 + 1 + 72 =
  // 150, more than the 127 a DOS prompt runs.
  const std::string dir(60, 'D');
  StartScan("C:\\" + dir + "\\PROG.EXE", dir + "/PROG.EXE", 0644);
  MakeInUse();
  host.modAnswers = {TModAnswer::Modify};
  EXPECT_FALSE(PrepareForWrite(scan));
  // The refusal must leave no copy behind, since no batch line would ever bring it back to the
  // program.
  EXPECT_FALSE(Exists(dir + "/PROG.~20"));
  EXPECT_EQ(Batch(), "");
  EXPECT_FALSE(BatchSlot.Written);
  // The scan goes on with the program itself, so both its name and a readable handle must be in
  // place again.
  EXPECT_EQ(scan.FileName, "C:\\" + dir + "\\PROG.EXE");
  EXPECT_TRUE(HandleReads());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "file \"C:\\" + dir + "\\PROG.EXE\" can not be named safely in COPYFILE.BAT, not fixed");
}

TEST_F(PrepareTest, CopyThatCannotBeMadeIsIgnoredWithoutABatchLine) {
  StartScan(R"(C:\WIN\SYS.DLL)", "WIN/SYS.DLL", 0644);
  MakeInUse();
  // This fault strikes while the copy is being written, after its file was created, so the
  // unfinished copy has to be removed again.
  dos::InjectFault(dos::TFaultOp::Write, 1, ENOSPC);
  host.modAnswers = {TModAnswer::Modify};
  host.boxAnswers = {TMsgButton::Ignore};
  EXPECT_FALSE(PrepareForWrite(scan));
  // The first question was the modify box, so the warning is the last one in the list.
  EXPECT_EQ(host.questions.back(),
            R"(Warning: Can not backup file C:\WIN\SYS.DLL to C:\WIN\SYS.~20. Would you like to continue searching?)");
  EXPECT_FALSE(Exists("WIN/SYS.~20"));
  EXPECT_EQ(Batch(), "");
  EXPECT_EQ(scan.FileName, R"(C:\WIN\SYS.DLL)");
  EXPECT_TRUE(HandleReads());
}

TEST_F(PrepareTest, BackupIgnoredLeavesTheFileUnfixedWithItsMode) {
  StartScan(R"(C:\APP\PROG.EXE)", "APP/PROG.EXE", 0444);
  dos::InjectFault(dos::TFaultOp::Write, 1, ENOSPC);
  host.boxAnswers = {TMsgButton::Ignore};
  EXPECT_FALSE(PrepareForWrite(scan));
  EXPECT_EQ(
      host.questions,
      (std::vector<std::string>{
          R"(Warning: Can not backup file C:\APP\PROG.EXE to C:\APP\PROG._20. Would you like to continue searching?)"}));
  // A backup cut short by a full disk must not stay, or it could be taken for a good one.
  EXPECT_FALSE(Exists("APP/PROG._20"));
  EXPECT_EQ(ModeOf("APP/PROG.EXE"), 0444u);
  // The backup message is given only once a backup has been made.
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(PrepareTest, BackupCanceledEndsTheRun) {
  StartScan(R"(C:\APP\PROG.EXE)", "APP/PROG.EXE", 0644);
  dos::InjectFault(dos::TFaultOp::Create, 1, EACCES);
  host.boxAnswers = {TMsgButton::Cancel};
  // Cancel ends the run with an exception, where Ignore makes PrepareForWrite return false and the
  // run goes on.
  Canceled(R"(File C:\APP\PROG.EXE can not be backed-up. Search has been canceled.)");
}

TEST_F(PrepareTest, NoFreeBackupNameAsksAndRetriesAfterRoomIsMade) {
  StartScan(R"(C:\APP\PROG.EXE)", "APP/PROG.EXE", 0644);
  const std::string suffixes = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (const char c : suffixes) drive.Write(std::string("APP/PROG._2") + c, "old");
  host.boxAnswers = {TMsgButton::Ignore};
  EXPECT_FALSE(PrepareForWrite(scan));
  EXPECT_EQ(
      host.questions.back(),
      R"(Warning: Can not backup file C:\APP\PROG.EXE to C:\APP\PROG._2?. Would you like to continue searching?)");

  // The next instance prepares again; Retry after a name was freed makes the backup there.
  struct TFreeOnAsk : TRecordingHost {
    fs::path toFree;
    TMsgButton MessageBox(TQuestionId id, TMsgKind kind, std::string_view text, TMsgButtons buttons) override {
      // The file is removed before the answer is given, so the Retry that follows finds a free
      // name.
      fs::remove(toFree);
      return TRecordingHost::MessageBox(id, kind, text, buttons);
    }
  } freeing;
  // K lies in the middle of the suffixes, so the search has to pass the taken names 0 to J before
  // it gets there.
  freeing.toFree = HostFile("APP/PROG._2K");
  freeing.boxAnswers = {TMsgButton::Retry};
  // This guard puts freeing in place of the fixture's host; it is declared after freeing so that
  // it goes first.
  THostGuard inner(freeing);
  EXPECT_TRUE(PrepareForWrite(scan));
  EXPECT_EQ(drive.Read("APP/PROG._2K"), kBytes);
}

}  // namespace
}  // namespace tolvane
