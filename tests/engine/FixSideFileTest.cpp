// Side files: the first free name, and copies that carry the file's time and mode exactly or,
// when they stop short, are removed and go through the backup warning.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "engine/Fix.h"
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

class SideFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dos::MapDrive('C', drive.str()); }
  void TearDown() override { dos::ClearFaults(); }

  fs::path HostFile(std::string_view relative) const { return drive.path() / std::string(relative); }
  bool Exists(std::string_view relative) const { return fs::exists(HostFile(relative)); }

  // A source file with a distinct mode and a time to the nanosecond; its entry as the walk sees it.
  dos::TFileEntry MakeSource(std::string_view relative, const std::string& bytes, mode_t mode) {
    const fs::path file = drive.Write(relative, bytes);
    test::Stamp(file, mode, {700000000, 123456789});
    auto entry = dos::FileEntry("C:\\" + std::string(relative));
    EXPECT_TRUE(entry.has_value());
    return entry.value_or(dos::TFileEntry{});
  }

  TTempDir drive;
  TRecordingHost host;
  THostGuard guard{host};
};

// Bytes that differ from piece to piece, so a piece written twice or lost shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 2048) & 0xFF);
  return bytes;
}

const char* const kWarning =
    "Warning: Can not backup file C:\\PROG.EXE to C:\\PROG._20. Would you like to continue searching?";

TEST_F(SideFileTest, NameReplacesTheExtensionWithTheFirstFreeSuffix) {
  drive.Write("APP/PROG.EXE", "x");
  drive.Write("APP/MAKEFILE", "x");
  drive.Write("A.B/FILE", "x");
  EXPECT_EQ(SideName(R"(C:\APP\PROG.EXE)", kBackupTag), R"(C:\APP\PROG._20)");
  EXPECT_EQ(SideName(R"(C:\APP\PROG.EXE)", kCopyTag), R"(C:\APP\PROG.~20)");
  EXPECT_EQ(SideName(R"(C:\APP\MAKEFILE)", kBackupTag), R"(C:\APP\MAKEFILE._20)");
  // A dot in a directory name is no extension of the file.
  EXPECT_EQ(SideName(R"(C:\A.B\FILE)", kBackupTag), R"(C:\A.B\FILE._20)");
  EXPECT_EQ(SideName(R"(C:PROG.EXE)", kBackupTag), R"(C:PROG._20)");
}

TEST_F(SideFileTest, NameSkipsTakenSuffixesThroughDigitsThenLetters) {
  drive.Write("APP/PROG.EXE", "x");
  drive.Write("APP/PROG._20", "x");
  EXPECT_EQ(SideName(R"(C:\APP\PROG.EXE)", kBackupTag), R"(C:\APP\PROG._21)");
  for (char c = '1'; c <= '9'; ++c) drive.Write(std::string("APP/PROG._2") + c, "x");
  EXPECT_EQ(SideName(R"(C:\APP\PROG.EXE)", kBackupTag), R"(C:\APP\PROG._2A)");
  // Names are compared in capitals, and a directory takes a name as a file does.
  drive.Write("APP/prog._2a", "x");
  fs::create_directory(HostFile("APP/PROG._2B"));
  EXPECT_EQ(SideName(R"(C:\APP\PROG.EXE)", kBackupTag), R"(C:\APP\PROG._2C)");
  for (char c = 'C'; c <= 'Y'; ++c) drive.Write(std::string("APP/PROG._2") + c, "x");
  EXPECT_EQ(SideName(R"(C:\APP\PROG.EXE)", kBackupTag), R"(C:\APP\PROG._2Z)");
  drive.Write("APP/PROG._2Z", "x");
  EXPECT_EQ(SideName(R"(C:\APP\PROG.EXE)", kBackupTag), "");
  // The other tag has its own names.
  EXPECT_EQ(SideName(R"(C:\APP\PROG.EXE)", kCopyTag), R"(C:\APP\PROG.~20)");
}

TEST_F(SideFileTest, CopyHoldsTheBytesTimeAndModeOfTheFile) {
  const std::string bytes = Pattern(5000);  // three pieces, the last one short
  for (const mode_t mode : {mode_t{0640}, mode_t{0444}, mode_t{0755}}) {
    SCOPED_TRACE(mode);
    const dos::TFileEntry entry = MakeSource("PROG.EXE", bytes, mode);
    fs::remove(HostFile("PROG._20"));
    const dos::THandle source = dos::FileOpen(R"(C:\PROG.EXE)", dos::TOpenMode::Read);
    dos::FileSeek(source, 1234, dos::TSeekOrigin::Begin);  // copied from the start all the same

    EXPECT_TRUE(CopyTo(source, R"(C:\PROG.EXE)", entry, R"(C:\PROG._20)"));
    dos::FileClose(source);

    EXPECT_EQ(drive.Read("PROG._20"), bytes);
    struct stat st {};
    ASSERT_EQ(stat(HostFile("PROG._20").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(st.st_mtim.tv_sec, entry.HostTime.tv_sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, entry.HostTime.tv_nsec);
    EXPECT_TRUE(host.questions.empty());
  }
}

TEST_F(SideFileTest, AFileOfTheTargetsNameIsNeverEmptied) {
  // Another run may have made it a moment ago: it could be the only backup of the original.
  const dos::TFileEntry entry = MakeSource("PROG.EXE", Pattern(100), 0644);
  drive.Write("PROG._20", "the original");
  const dos::THandle source = dos::FileOpen(R"(C:\PROG.EXE)", dos::TOpenMode::Read);
  host.boxAnswers = {TMsgButton::Ignore};
  EXPECT_FALSE(CopyTo(source, R"(C:\PROG.EXE)", entry, R"(C:\PROG._20)"));
  dos::FileClose(source);
  EXPECT_EQ(drive.Read("PROG._20"), "the original");
  EXPECT_EQ(host.questions.size(), 1u);
}

TEST_F(SideFileTest, CopyOfAnEmptyFileIsMade) {
  const dos::TFileEntry entry = MakeSource("EMPTY.EXE", "", 0644);
  const dos::THandle source = dos::FileOpen(R"(C:\EMPTY.EXE)", dos::TOpenMode::Read);
  EXPECT_TRUE(CopyTo(source, R"(C:\EMPTY.EXE)", entry, R"(C:\EMPTY._20)"));
  dos::FileClose(source);
  EXPECT_TRUE(Exists("EMPTY._20"));
  EXPECT_EQ(drive.Read("EMPTY._20"), "");
}

// Every way a copy stops short: it is removed, never left as if made, and the warning asks.
struct TFaultCase {
  const char* name;
  dos::TFaultOp op;
  int nth;
  int error;
};

class CopyFaultTest : public SideFileTest, public ::testing::WithParamInterface<TFaultCase> {};

TEST_P(CopyFaultTest, IgnoreLeavesNoSideFile) {
  const dos::TFileEntry entry = MakeSource("PROG.EXE", Pattern(5000), 0644);
  const dos::THandle source = dos::FileOpen(R"(C:\PROG.EXE)", dos::TOpenMode::Read);
  dos::InjectFault(GetParam().op, GetParam().nth, GetParam().error);
  host.boxAnswers = {TMsgButton::Ignore};

  EXPECT_FALSE(CopyTo(source, R"(C:\PROG.EXE)", entry, R"(C:\PROG._20)"));
  dos::FileClose(source);

  EXPECT_FALSE(Exists("PROG._20"));
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0], kWarning);
}

TEST_P(CopyFaultTest, RetryMakesTheWholeCopy) {
  const std::string bytes = Pattern(5000);
  const dos::TFileEntry entry = MakeSource("PROG.EXE", bytes, 0644);
  const dos::THandle source = dos::FileOpen(R"(C:\PROG.EXE)", dos::TOpenMode::Read);
  dos::InjectFault(GetParam().op, GetParam().nth, GetParam().error);
  host.boxAnswers = {TMsgButton::Retry};

  EXPECT_TRUE(CopyTo(source, R"(C:\PROG.EXE)", entry, R"(C:\PROG._20)"));
  dos::FileClose(source);

  EXPECT_EQ(drive.Read("PROG._20"), bytes);
  EXPECT_EQ(host.questions.size(), 1u);
}

TEST_P(CopyFaultTest, CancelEndsTheRunAndLeavesNoSideFile) {
  const dos::TFileEntry entry = MakeSource("PROG.EXE", Pattern(5000), 0644);
  const dos::THandle source = dos::FileOpen(R"(C:\PROG.EXE)", dos::TOpenMode::Read);
  dos::InjectFault(GetParam().op, GetParam().nth, GetParam().error);
  host.boxAnswers = {TMsgButton::Cancel};

  try {
    CopyTo(source, R"(C:\PROG.EXE)", entry, R"(C:\PROG._20)");
    ADD_FAILURE() << "no error";
  } catch (const TUserException& e) {
    EXPECT_EQ(e.Message(), R"(File C:\PROG.EXE can not be backed-up. Search has been canceled.)");
  }
  dos::FileClose(source);
  EXPECT_FALSE(Exists("PROG._20"));
}

INSTANTIATE_TEST_SUITE_P(Faults, CopyFaultTest,
                         ::testing::Values(TFaultCase{"CreateRefused", dos::TFaultOp::Create, 1, EACCES},
                                           TFaultCase{"DiskFullAtFirstPiece", dos::TFaultOp::Write, 1, ENOSPC},
                                           TFaultCase{"DiskFullAtLastPiece", dos::TFaultOp::Write, 3, ENOSPC},
                                           TFaultCase{"ReadErrorMidway", dos::TFaultOp::Read, 2, EIO}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SideFileTest, ABoxClosedOtherwiseCancels) {
  const dos::TFileEntry entry = MakeSource("PROG.EXE", "abc", 0644);
  dos::InjectFault(dos::TFaultOp::Create, 1, EACCES);
  // The recording host answers a box closed otherwise with Cancel.
  EXPECT_THROW(CopyTo(dos::kNoHandle, R"(C:\PROG.EXE)", entry, R"(C:\PROG._20)"), TUserException);
  EXPECT_EQ(host.questions.size(), 1u);
}

}  // namespace
}  // namespace tolvane
