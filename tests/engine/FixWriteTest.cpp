// Writing a fix: the replacement lands in the buffer and at the hit's offset in the file; a
// failed write ends the run and leaves the file as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/FileScan.h"
#include "engine/Fix.h"
#include "engine/HexText.h"
#include "engine/RVXSeek.h"
#include "patterns/TMMatch.h"
#include "platform/DosFs.h"
#include "support/FileStamp.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"
#include "text/Errors.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using test::TRecordingHost;
using test::TTempDir;

class WriteFixTest : public ::testing::Test {
 protected:
  void SetUp() override { dos::MapDrive('C', drive.str()); }
  void TearDown() override {
    dos::FileClose(scan.Handle);
    dos::ClearFaults();
  }

  // A prepared scan of a file whose buffer holds the file's bytes from base on.
  void StartScan(const std::string& bytes, std::int64_t base, mode_t mode = 0644) {
    const fs::path file = drive.Write("PROG.EXE", bytes);
    ASSERT_NO_FATAL_FAILURE(test::Stamp(file, mode, {800000000, 987654321}));
    scan.FileName = R"(C:\PROG.EXE)";
    scan.Entry = dos::FileEntry(scan.FileName).value();
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);  // as the preparation left it
    scan.Seek = &seek;
    scan.Handle = dos::FileOpen(scan.FileName, dos::TOpenMode::ReadWrite);
    scan.Prepared = true;
    scan.Base = base;
    scan.Filled = static_cast<int>(bytes.size() - base);
    std::memcpy(scan.Buffer, bytes.data() + base, scan.Filled);
    scan.Record = &record;
  }

  // Finds the record in the buffer as FindHit would, binding its variables.
  int Find() { return FindMatch(scan.Buffer, scan.Filled, record, scan.Bindings); }

  TTempDir drive;
  TRecordingHost host;
  THostGuard guard{host};
  TRVXSeek seek;
  TMMatch record;
  TFileScan scan;
};

std::string Filler(std::size_t n) { return std::string(n, '\x90'); }

TEST_F(WriteFixTest, WritesTheReplacementAtTheHitAndReturnsTheRangeItChanged) {
  // The worked example: 11 22 33 44 at file offset 4096 become 11 22 55 66.
  ParseMatch(record, "11 22 33 44");
  ParseRepl(record, "?? ?? 55 66");
  std::string bytes = Filler(4096) + "\x11\x22\x33\x44" + Filler(100);
  StartScan(bytes, 3000);
  const int hit = Find();
  ASSERT_EQ(hit, 1096);

  const TChangedRange changed = WriteFix(scan, hit);

  bytes[4098] = '\x55';
  bytes[4099] = '\x66';
  EXPECT_EQ(drive.Read("PROG.EXE"), bytes);
  EXPECT_EQ(scan.Buffer[hit + 2], 0x55);
  EXPECT_EQ(changed, (TChangedRange{4096, 4}));
  // The window the log shows after the fix, from 32 bytes before the hit.
  EXPECT_EQ(HexText(scan.Buffer + hit - 32, 32 + record.MatchLen, scan.Filled - hit + 32),
            "90 90 90 90 90 90 90 90 90 90 90 90 90 90 90 90 \r\n"
            "90 90 90 90 90 90 90 90 90 90 90 90 90 90 90 90 \r\n"
            "11 22 55 66 ");
  EXPECT_TRUE(scan.Modified);
  EXPECT_EQ(seek.ModifiedInstances, 1);
}

TEST_F(WriteFixTest, ReplacementUsesTheBytesBoundByTheMatch) {
  ParseMatch(record, "B8 %1 %2 CD 21");
  ParseRepl(record, "B8 %2 %1 ?? ??");
  StartScan("ab\xB8\x07\x19\xCD\x21z", 0);
  const int hit = Find();
  ASSERT_EQ(hit, 2);
  WriteFix(scan, hit);
  EXPECT_EQ(drive.Read("PROG.EXE"), "ab\xB8\x19\x07\xCD\x21z");
}

TEST_F(WriteFixTest, NeverWritesPastTheEndOfTheData) {
  // The gap is one position that matches no byte here: three positions, two bytes left.
  ParseMatch(record, "11 *05 22");
  ParseRepl(record, "33 44 55");
  const std::string bytes = Filler(10) + "\x11\x22";
  StartScan(bytes, 0);
  scan.Buffer[12] = 0xEE;  // a stale byte after the valid ones
  const int hit = Find();
  ASSERT_EQ(hit, 10);
  EXPECT_EQ(WriteFix(scan, hit), (TChangedRange{10, 2}));
  EXPECT_EQ(drive.Read("PROG.EXE"), Filler(10) + "\x33\x44");
}

TEST_F(WriteFixTest, FailedWriteEndsTheRunAndLeavesTheFileAsItWas) {
  ParseMatch(record, "11 22 33 44");
  ParseRepl(record, "?? ?? 55 66");
  const std::string bytes = Filler(50) + "\x11\x22\x33\x44" + Filler(50);
  StartScan(bytes, 0, 0444);
  const int hit = Find();
  dos::InjectFault(dos::TFaultOp::Write, 1, ENOSPC);

  try {
    WriteFix(scan, hit);
    ADD_FAILURE() << "no error";
  } catch (const TUserException& e) {
    EXPECT_EQ(e.Message(), R"(File C:\PROG.EXE write error. Search has been canceled.)");
  }

  EXPECT_EQ(drive.Read("PROG.EXE"), bytes);
  EXPECT_FALSE(scan.Modified);
  EXPECT_EQ(seek.ModifiedInstances, 0);
  // A file without a fix gets its mode and time back here; ScanFile only does it for a fix.
  struct stat st {};
  ASSERT_EQ(stat((drive.path() / "PROG.EXE").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(st.st_mtim.tv_sec, 800000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);
}

TEST_F(WriteFixTest, FailedSecondWriteKeepsTheFirstFix) {
  ParseMatch(record, "11 22");
  ParseRepl(record, "33 44");
  std::string bytes = "\x11\x22" + Filler(40) + "\x11\x22";
  StartScan(bytes, 0);
  ASSERT_EQ(Find(), 0);
  WriteFix(scan, 0);
  dos::InjectFault(dos::TFaultOp::Write, 1, EIO);
  EXPECT_THROW(WriteFix(scan, 42), TUserException);
  bytes[0] = '\x33';
  bytes[1] = '\x44';
  EXPECT_EQ(drive.Read("PROG.EXE"), bytes);
  EXPECT_TRUE(scan.Modified);
  EXPECT_EQ(seek.ModifiedInstances, 1);
}

}  // namespace
}  // namespace tolvane
