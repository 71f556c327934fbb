// Handles, attributes and their exact restoration, times, and the fault seam.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "DosFixture.h"
#include "support/FileStamp.h"
#include "text/Errors.h"

namespace tolvane::test {
namespace {

using FilesTest = DosFixture;

// Drives the file calls of the dos layer on a temporary C: and checks each result from the host
// side, through stat, ModeOf or the bytes on disk. DOS paths go in upper or lower case while the
// host files keep their own spelling. Attributes and times are restored from a TFileEntry taken
// before the change, because the DOS values alone hold less than the host mode and time. Failed
// calls return kNoHandle, -1 or false and leave the cause in LastErrorCode and LastErrorText,
// which have to be read before another call can replace them.
mode_t ModeOf(const std::string& host) {
  struct stat st;
  EXPECT_EQ(stat(host.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST_F(FilesTest, ReadWriteSeekThroughHandles) {
  drive.Write("f.bin", "0123456789");
  dos::THandle h = dos::FileOpen("C:\\F.BIN", dos::TOpenMode::ReadWrite);
  ASSERT_NE(h, dos::kNoHandle);
  char buffer[16] = {};
  EXPECT_EQ(dos::FileSeek(h, 4, dos::TSeekOrigin::Begin), 4);
  EXPECT_EQ(dos::FileRead(h, buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "456");
  // The read from offset 4 took three bytes and left the position at 7, so two back is 5. The
  // write then replaces bytes 5 and 6, which turns 56 into AB.
  EXPECT_EQ(dos::FileSeek(h, -2, dos::TSeekOrigin::Current), 5);
  EXPECT_EQ(dos::FileWrite(h, "AB", 2), 2);
  EXPECT_EQ(dos::FileSeek(h, 0, dos::TSeekOrigin::End), 10);
  // At the end of the file a read gives 0, which keeps it apart from the -1 of a failure.
  EXPECT_EQ(dos::FileRead(h, buffer, 16), 0);
  dos::FileClose(h);
  EXPECT_EQ(drive.Read("f.bin"), "01234AB789");

  h = dos::FileOpen("C:\\F.BIN", dos::TOpenMode::Read);
  EXPECT_EQ(dos::FileWrite(h, "x", 1), -1);  // opened for reading only
  dos::FileClose(h);
  EXPECT_EQ(dos::FileOpen("C:\\MISSING.BIN", dos::TOpenMode::Read), dos::kNoHandle);
  EXPECT_EQ(dos::LastErrorText(), "File not found");
  EXPECT_EQ(dos::FileOpen("C:\\TOLVANE", dos::TOpenMode::Read), dos::kNoHandle);
}

TEST_F(FilesTest, OffsetsAndSizesAre64Bit) {
  const dos::THandle h = dos::FileCreate("C:\\BIG.BIN");
  ASSERT_NE(h, dos::kNoHandle);
  // This lies above 4,294,967,295, so an offset or size cut to 32 bits anywhere on the way would
  // come back as a different number.
  const std::int64_t far = 5'000'000'000;
  ASSERT_EQ(dos::FileSeek(h, far, dos::TSeekOrigin::Begin), far);  // sparse: no disk used
  ASSERT_EQ(dos::FileWrite(h, "!", 1), 1);
  dos::FileClose(h);
  EXPECT_EQ(dos::FileEntry("C:\\BIG.BIN")->Size, far + 1);
}

TEST_F(FilesTest, ReadOnlyComesAndGoesAndTheExactModeComesBack) {
  drive.Write("p.exe", "x");
  // Execute bits that differ between owner, group and others make this mode impossible to rebuild
  // from the DOS attributes.
  ASSERT_EQ(chmod(Host("p.exe").c_str(), 0751), 0);
  const auto entry = dos::FileEntry("C:\\P.EXE");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->Attr, dos::faArchive);
  EXPECT_EQ(dos::FileGetAttr("c:\\p.exe"), dos::faArchive);

  ASSERT_TRUE(dos::FileSetAttr("C:\\P.EXE", dos::faReadOnly | dos::faArchive));
  // Read-only takes away the write bits of all three classes: 0751 without 0222 is 0551. Clearing
  // it below adds 0200 for the owner and arrives at 0751 again.
  EXPECT_EQ(ModeOf(Host("p.exe")), 0551u);
  EXPECT_EQ(dos::FileGetAttr("C:\\P.EXE"), dos::faReadOnly | dos::faArchive);
  ASSERT_TRUE(dos::FileSetAttr("C:\\P.EXE", dos::faArchive));
  EXPECT_EQ(ModeOf(Host("p.exe")), 0751u);

  ASSERT_EQ(chmod(Host("p.exe").c_str(), 0444), 0);
  ASSERT_TRUE(dos::FileSetAttr("C:\\P.EXE", 0));
  EXPECT_EQ(ModeOf(Host("p.exe")), 0644u);  // only the owner gets write permission
  // From 0644 only the mode remembered in the entry can bring back 0751, since the attribute calls
  // leave the execute bits as they find them.
  ASSERT_TRUE(dos::FileRestoreAttr("C:\\P.EXE", *entry));
  EXPECT_EQ(ModeOf(Host("p.exe")), 0751u);

  EXPECT_EQ(dos::FileGetAttr("C:\\TOLVANE"), dos::faDirectory);
  EXPECT_EQ(dos::FileGetAttr("C:\\NONE"), -1);
  EXPECT_FALSE(dos::FileSetAttr("C:\\NONE", 0));
}

TEST_F(FilesTest, TheExactTimeComesBackThroughAHandle) {
  drive.Write("t.exe", "old");
  // An odd second with a nanosecond part cannot survive DOS packing, which counts in steps of two
  // seconds. The test passes only if the host time kept in the entry is what gets restored.
  ASSERT_TRUE(test::SetWriteTime(Host("t.exe"), {1'000'000'123, 456'789'123}));
  const auto entry = dos::FileEntry("C:\\T.EXE");
  ASSERT_TRUE(entry);

  const dos::THandle h = dos::FileOpen("C:\\T.EXE", dos::TOpenMode::ReadWrite);
  ASSERT_EQ(dos::FileWrite(h, "new", 3), 3);
  // The time is set after the write, because writing moves the modification time to now.
  ASSERT_TRUE(dos::FileSetTime(h, *entry));
  dos::FileClose(h);
  struct stat st;
  ASSERT_EQ(stat(Host("t.exe").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1'000'000'123);
  EXPECT_EQ(st.st_mtim.tv_nsec, 456'789'123);
  EXPECT_EQ(drive.Read("t.exe"), "new");
}

TEST_F(FilesTest, DosTimesArePackedInLocalTimeAndClamped) {
  auto local = [](int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether summer time applies on that date, so the cases
    // hold in whatever zone the test runs.
    tm.tm_isdst = -1;
    return timespec{mktime(&tm), 0};
  };
  // The high word holds year minus 1980, month and day, the low word hour, minute and half the
  // seconds: 1999 gives 19 and second 58 gives 29. A time before 1980 becomes the first moment of
  // 1980, and one after 2107 becomes 23:59:58 on the last day of 2107.
  const struct {
    timespec time;
    std::uint32_t packed;
  } cases[] = {
      {local(1999, 12, 31, 23, 59, 58), (19u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u)},
      {local(2000, 2, 29, 12, 0, 1), (20u << 9 | 2u << 5 | 29u) << 16 | (12u << 11)},  // odd seconds drop
      {local(1980, 1, 1, 0, 0, 0), (1u << 5 | 1u) << 16},
      {local(1975, 6, 1, 12, 0, 0), (1u << 5 | 1u) << 16},
      {local(2107, 12, 31, 23, 59, 58), (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u)},
      {local(2200, 1, 1, 0, 0, 0), (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u)},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::PackDosTime(c.time), c.packed) << c.time.tv_sec;
  // The same second again at once, and in another order, gives the same.
  for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) {
    EXPECT_EQ(dos::PackDosTime(c->time), c->packed) << c->time.tv_sec;
    // A fraction just under a full second is cut off, not rounded up: 58.999999999 still packs as
    // 29.
    EXPECT_EQ(dos::PackDosTime({c->time.tv_sec, 999999999}), c->packed) << c->time.tv_sec;
  }
  // The second has to be even for the round trip to be exact; 11 would come back as 10.
  const timespec even = local(2001, 3, 4, 12, 30, 10);
  EXPECT_EQ(dos::UnpackDosTime(dos::PackDosTime(even)).tv_sec, even.tv_sec);
}

TEST_F(FilesTest, DeleteRenameAndFolders) {
  drive.Write("a.txt", "a");
  drive.Write("b.txt", "b");
  EXPECT_TRUE(dos::CreateDir("C:\\NEWDIR"));
  EXPECT_TRUE(dos::DirectoryExists("c:\\newdir"));
  EXPECT_FALSE(dos::CreateDir("C:\\NEWDIR"));
  // Deleting a file must not remove a folder of that name, even an empty one.
  EXPECT_FALSE(dos::DeleteFile("C:\\NEWDIR"));
  EXPECT_TRUE(std::filesystem::is_directory(Host("NEWDIR")));

  // The target exists and is replaced, so b.txt ends up with the content of a.txt.
  EXPECT_TRUE(dos::RenameFile("C:\\A.TXT", "C:\\B.TXT"));
  EXPECT_EQ(drive.Read("b.txt"), "a");
  EXPECT_FALSE(std::filesystem::exists(Host("a.txt")));
  // A folder is not replaced. The source has to survive this refusal, or the delete on the next
  // line would fail.
  EXPECT_FALSE(dos::RenameFile("C:\\B.TXT", "C:\\NEWDIR"));
  EXPECT_TRUE(dos::DeleteFile("C:\\B.TXT"));
  EXPECT_FALSE(dos::FileExists("C:\\B.TXT"));
  EXPECT_FALSE(dos::DeleteFile("C:\\B.TXT"));
  EXPECT_EQ(dos::LastErrorText(), "File not found");
}

TEST_F(FilesTest, ARunningProgramIsInUse) {
  // The test's own executable is certain to be running, and Linux refuses to open such a file for
  // writing with ETXTBSY. Reading it stays allowed.
  const auto self = std::filesystem::read_symlink("/proc/self/exe").string();
  const auto dosPath = dos::DosPathOf(self);
  ASSERT_TRUE(dosPath);
  const dos::THandle reading = dos::FileOpen(*dosPath, dos::TOpenMode::Read);
  EXPECT_NE(reading, dos::kNoHandle);
  dos::FileClose(reading);
  EXPECT_EQ(dos::FileOpen(*dosPath, dos::TOpenMode::ReadWrite), dos::kNoHandle);
  EXPECT_EQ(dos::LastErrorCode(), ETXTBSY);
  EXPECT_EQ(dos::LastErrorText(), "File in use");
}

TEST_F(FilesTest, AReadOnlyFileIsNotOpenedForWritingByAnyUser) {
  drive.Write("ro.exe", "x");
  // The superuser may write to a 0444 file as far as the kernel is concerned, so the refusals
  // below hold for that user only if the dos layer looks at the mode itself.
  ASSERT_EQ(chmod(Host("ro.exe").c_str(), 0444), 0);
  EXPECT_EQ(dos::FileOpen("C:\\RO.EXE", dos::TOpenMode::ReadWrite), dos::kNoHandle);
  EXPECT_EQ(dos::LastErrorText(), "Access denied");
  EXPECT_EQ(dos::FileCreate("C:\\RO.EXE"), dos::kNoHandle);
  // The refused create must not have emptied the file first.
  EXPECT_EQ(drive.Read("ro.exe"), "x");
  const dos::THandle reading = dos::FileOpen("C:\\RO.EXE", dos::TOpenMode::Read);
  EXPECT_NE(reading, dos::kNoHandle);
  dos::FileClose(reading);

  ASSERT_TRUE(dos::FileSetAttr("C:\\RO.EXE", dos::faArchive));  // the attribute off, then it opens
  const dos::THandle writing = dos::FileOpen("C:\\RO.EXE", dos::TOpenMode::ReadWrite);
  EXPECT_NE(writing, dos::kNoHandle);
  dos::FileClose(writing);
}

TEST_F(FilesTest, TheNthOperationOfAKindFailsWithTheChosenError) {
  drive.Write("f.bin", "0123456789");
  // Each kind of operation has its own count, so the read in between does not use up one of the
  // two writes.
  dos::InjectFault(dos::TFaultOp::Write, 2, ENOSPC);
  dos::InjectFault(dos::TFaultOp::Read, 1, EIO);
  dos::THandle h = dos::FileOpen("C:\\F.BIN", dos::TOpenMode::ReadWrite);
  ASSERT_NE(h, dos::kNoHandle);
  char buffer[4];
  EXPECT_EQ(dos::FileRead(h, buffer, 4), -1);
  EXPECT_EQ(dos::LastErrorText(), "I/O error");
  // A fault fires once and leaves the position alone: this read still starts at 0 and ends at 4.
  // Then ab goes to 4 and 5, cd fails, and ef lands at 6 and 7.
  EXPECT_EQ(dos::FileRead(h, buffer, 4), 4);
  EXPECT_EQ(dos::FileWrite(h, "ab", 2), 2);
  EXPECT_EQ(dos::FileWrite(h, "cd", 2), -1);
  EXPECT_EQ(dos::LastErrorCode(), ENOSPC);
  EXPECT_EQ(dos::LastErrorText(), "Disk full");
  EXPECT_EQ(dos::FileWrite(h, "ef", 2), 2);
  dos::FileClose(h);
  EXPECT_EQ(drive.Read("f.bin"), "0123abef89");  // the failed write wrote nothing

  // The count starts when the fault is set, so the open made earlier in this test does not matter.
  dos::InjectFault(dos::TFaultOp::Open, 1, EIO);
  dos::InjectFault(dos::TFaultOp::Create, 1, ENOSPC);
  EXPECT_EQ(dos::FileOpen("C:\\F.BIN", dos::TOpenMode::Read), dos::kNoHandle);
  EXPECT_EQ(dos::FileCreate("C:\\NEW.BIN"), dos::kNoHandle);
  EXPECT_FALSE(std::filesystem::exists(Host("NEW.BIN")));
  h = dos::FileOpen("C:\\F.BIN", dos::TOpenMode::Read);
  EXPECT_NE(h, dos::kNoHandle);
  dos::FileClose(h);
}

TEST_F(FilesTest, AFailedOperationRaisesAFileErrorNamingThePath) {
  EXPECT_EQ(dos::FileOpen("C:\\GONE.TXT", dos::TOpenMode::Read), dos::kNoHandle);
  try {
    // The text comes from the error the failed open left behind, so no other dos call may stand
    // between the two.
    dos::RaiseFileError("C:\\GONE.TXT");
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.BoxText(), "C:\\GONE.TXT: File not found.");
  }
}

}  // namespace
}  // namespace tolvane::test
