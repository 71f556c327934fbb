// Owning handles, whole-file reads, and writing beside a file before putting the new one in place.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "DosFixture.h"
#include "platform/FileHandle.h"
#include "platform/WholeFile.h"

namespace tolvane::test {
namespace {

using WholeFileTest = DosFixture;

// This asks about the number, not the file: once a closed number is given out again, it counts as
// open. A check for closing must therefore come before the next open.
bool IsOpen(dos::THandle handle) { return fcntl(handle, F_GETFD) != -1; }

TEST_F(WholeFileTest, AnOwningHandleClosesOnceWhenItGoesAndMovesWithoutClosing) {
  drive.Write("f.bin", "x");
  dos::THandle raw = dos::kNoHandle;
  {
    dos::TFile file(dos::FileOpen("C:\\F.BIN", dos::TOpenMode::Read));
    ASSERT_TRUE(file);
    raw = file.Get();
    // The move leaves the source empty, so at the closing brace only the new owner has a handle to
    // close.
    dos::TFile moved(std::move(file));
    EXPECT_FALSE(file);
    EXPECT_EQ(moved.Get(), raw);
    EXPECT_TRUE(IsOpen(raw));
  }
  EXPECT_FALSE(IsOpen(raw));

  dos::TFile kept(dos::FileOpen("C:\\F.BIN", dos::TOpenMode::Read));
  // Release gives up ownership without closing, so this handle outlives the owner's later Reset
  // calls and has to be closed by hand at the end.
  const dos::THandle released = kept.Release();
  // The released handle is still open here, so the new one gets a different number and the two
  // checks below cannot mean the same handle.
  kept.Reset(dos::FileOpen("C:\\F.BIN", dos::TOpenMode::Read));
  const dos::THandle second = kept.Get();
  kept.Reset();
  EXPECT_TRUE(IsOpen(released));
  EXPECT_FALSE(IsOpen(second));
  dos::FileClose(released);
}

TEST_F(WholeFileTest, ReadsEveryByteOrSaysWhyNot) {
  std::string big(200 * 1024 + 7, '\0');  // more than one piece, and not a whole number of them
  // The product alone would repeat every 256 bytes, and a piece read twice or put in the wrong
  // place could go unseen. Adding i / 251 shifts the pattern as it goes on.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
  drive.Write("big.bin", big);
  drive.Write("empty.bin", "");
  EXPECT_EQ(dos::ReadWholeFile("C:\\BIG.BIN"), big);
  // An empty file gives an empty string, which differs from the missing value of a failed read.
  EXPECT_EQ(dos::ReadWholeFile("C:\\EMPTY.BIN"), "");

  EXPECT_EQ(dos::ReadWholeFile("C:\\NONE.BIN"), std::nullopt);
  EXPECT_EQ(dos::LastErrorText(), "File not found");
  // The second read fails after the first piece has arrived, and the result must be no value
  // rather than the bytes read so far.
  dos::InjectFault(dos::TFaultOp::Read, 2, EIO);
  EXPECT_EQ(dos::ReadWholeFile("C:\\BIG.BIN"), std::nullopt);
  EXPECT_EQ(dos::LastErrorText(), "I/O error");
}

TEST_F(WholeFileTest, TheNewFileTakesThePlaceOfTheOldOneWithTheKeptMode) {
  drive.Write("conf.txt", "old");
  chmod(Host("conf.txt").c_str(), 0640);
  // The entry is taken while the mode is 0640, and the file is then changed to 0600. Finding 0640
  // at the end shows that the mode comes from the entry, not from the file being replaced.
  const auto entry = dos::FileEntry("C:\\CONF.TXT");
  ASSERT_TRUE(entry);
  chmod(Host("conf.txt").c_str(), 0600);
  const auto fill = [](dos::THandle h) { return dos::FileWrite(h, "new\r\n", 5) == 5; };
  EXPECT_EQ(dos::WriteBesideThenReplace("C:\\CONF.TXT", "C:\\CONF.$0", fill, &*entry), dos::TReplaceOutcome::Replaced);
  EXPECT_EQ(drive.Read("conf.txt"), "new\r\n");
  EXPECT_FALSE(std::filesystem::exists(HostPath("CONF.$0")));
  struct stat st;
  ASSERT_EQ(stat(Host("conf.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A file that did not exist yet is made.
  EXPECT_EQ(dos::WriteBesideThenReplace("C:\\FRESH.TXT", "C:\\FRESH.$$$", fill), dos::TReplaceOutcome::Replaced);
  EXPECT_EQ(drive.Read("FRESH.TXT"), "new\r\n");
}

// Whatever step fails, the old file keeps its bytes, no side file is left, and the reason is kept.
TEST_F(WholeFileTest, AFailedStepLeavesTheOldFileAndKeepsTheReason) {
  struct TCase {
    const char* name;
    dos::TFaultOp op;
    int nth;
    int error;
    dos::TReplaceOutcome outcome;
    const char* reason;
  };
  const TCase cases[] = {
      {"create", dos::TFaultOp::Create, 1, EACCES, dos::TReplaceOutcome::SideFailed, "Access denied"},
      {"first write", dos::TFaultOp::Write, 1, ENOSPC, dos::TReplaceOutcome::SideFailed, "Disk full"},
      {"second write", dos::TFaultOp::Write, 2, EIO, dos::TReplaceOutcome::SideFailed, "I/O error"},
  };
  // The two separate writes let a fault hit the second one, when the side file already holds "ab".
  const auto fill = [](dos::THandle h) { return dos::FileWrite(h, "ab", 2) == 2 && dos::FileWrite(h, "cd", 2) == 2; };
  for (const TCase& c : cases) {
    drive.Write("conf.txt", "old");
    dos::InjectFault(c.op, c.nth, c.error);
    EXPECT_EQ(dos::WriteBesideThenReplace("C:\\CONF.TXT", "C:\\CONF.$0", fill), c.outcome) << c.name;
    dos::ClearFaults();
    // The reason must outlast both the removal of the side file and the clearing of the faults.
    EXPECT_EQ(dos::LastErrorText(), c.reason) << c.name;
    EXPECT_EQ(drive.Read("conf.txt"), "old") << c.name;
    EXPECT_FALSE(std::filesystem::exists(HostPath("CONF.$0"))) << c.name;
  }

  // The place is taken by a folder: the rename fails, the written side file goes again.
  std::filesystem::create_directories(HostPath("taken"));
  // No fault is set here, so the side file is filled completely and only the last step fails,
  // because a file cannot be renamed over a folder.
  EXPECT_EQ(dos::WriteBesideThenReplace("C:\\TAKEN", "C:\\TAKEN.$0", fill), dos::TReplaceOutcome::RenameFailed);
  EXPECT_EQ(dos::LastErrorText(), "Is a folder");
  EXPECT_TRUE(std::filesystem::is_directory(HostPath("taken")));
  EXPECT_FALSE(std::filesystem::exists(HostPath("TAKEN.$0")));
}

}  // namespace
}  // namespace tolvane::test
