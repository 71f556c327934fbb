// The write side of the DOS view opens beneath the drive folder and follows no link on the way,
// also one that a folder was swapped for after its path was resolved.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "DosFixture.h"
#include "platform/DosInternal.h"
#include "support/TempDir.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

class WriteSideTest : public DosFixture {
 protected:
  void SetUp() override {
    DosFixture::SetUp();
    drive.Write("T/SUB/A.EXE", "inside");
    outside.Write("A.EXE", "outside");
    chmod((outside.path() / "A.EXE").c_str(), 0600);
  }
  // The folder swapped for a link to the outside one after its path was resolved: the host path
  // still reads as it did before the swap.
  std::string ResolvedThenSwapped() {
    const std::string host = *dos::HostPathOf("C:\\T\\SUB\\A.EXE");
    fs::rename(HostPath("T/SUB"), HostPath("T/OLD"));
    fs::create_directory_symlink(outside.path(), HostPath("T/SUB"));
    return host;
  }
  TTempDir outside;
};

TEST_F(WriteSideTest, OpensAndModeChangesDoNotFollowAFolderSwappedForALink) {
  const std::string host = ResolvedThenSwapped();
  for (const int flags : {O_RDWR, O_RDWR | O_CREAT | O_TRUNC, O_PATH}) {
    const int fd = dos::detail::OpenBeneath("C:\\T\\SUB\\A.EXE", host, flags, 0644);
    EXPECT_LT(fd, 0) << flags;
    if (fd >= 0) close(fd);
  }
  EXPECT_FALSE(dos::FileSetAttr("C:\\T\\SUB\\A.EXE", 0));
  EXPECT_EQ(dos::FileOpen("C:\\T\\SUB\\A.EXE", dos::TOpenMode::ReadWrite), dos::kNoHandle);
  EXPECT_EQ(dos::FileCreate("C:\\T\\SUB\\A._20"), dos::kNoHandle);
  EXPECT_EQ(ReadHostFile(outside.path() / "A.EXE"), "outside");
  EXPECT_EQ(fs::status(outside.path() / "A.EXE").permissions(), fs::perms(0600));
  EXPECT_FALSE(fs::exists(outside.path() / "A._20"));
}

TEST_F(WriteSideTest, DeletesAndRenamesDoNotFollowAFolderSwappedForALink) {
  outside.Write("A._20", "outside backup");
  const std::string host = ResolvedThenSwapped();
  const std::string side = host.substr(0, host.size() - 5) + "A._20";
  EXPECT_FALSE(dos::detail::UnlinkBeneath("C:\\T\\SUB\\A.EXE", host));
  EXPECT_FALSE(dos::detail::RenameBeneath("C:\\T\\SUB\\A.EXE", host, "C:\\T\\B.EXE", HostPath("T/B.EXE")));
  EXPECT_FALSE(dos::detail::RenameBeneath("C:\\T\\SUB\\A._20", side, "C:\\T\\SUB\\A.EXE", host));
  // Into the swapped folder from inside: nothing arrives outside.
  drive.Write("T/C.EXE", "inside c");
  EXPECT_FALSE(dos::detail::RenameBeneath("C:\\T\\C.EXE", HostPath("T/C.EXE"), "C:\\T\\SUB\\A.EXE", host));
  EXPECT_EQ(ReadHostFile(outside.path() / "A.EXE"), "outside");
  EXPECT_EQ(ReadHostFile(outside.path() / "A._20"), "outside backup");
  EXPECT_FALSE(fs::exists(HostPath("T/B.EXE")));
  EXPECT_EQ(ReadHostFile(HostPath("T/C.EXE")), "inside c");
}

TEST_F(WriteSideTest, AModePutBackThroughTheHandleReachesTheFileWrittenAfterASwap) {
  // A read-only file made writable and opened, then its folder swapped for a link: its mode goes
  // back to the file itself, and the outside file keeps its own.
  chmod(HostPath("T/SUB/A.EXE").c_str(), 0444);
  const std::optional<dos::TFileEntry> entry = dos::FileEntry("C:\\T\\SUB\\A.EXE");
  ASSERT_TRUE(entry.has_value());
  ASSERT_TRUE(dos::FileSetAttr("C:\\T\\SUB\\A.EXE", 0));
  const dos::THandle h = dos::FileOpen("C:\\T\\SUB\\A.EXE", dos::TOpenMode::ReadWrite);
  ASSERT_NE(h, dos::kNoHandle);
  ResolvedThenSwapped();
  EXPECT_FALSE(dos::FileRestoreAttr("C:\\T\\SUB\\A.EXE", *entry));  // by path: refused at the link
  EXPECT_TRUE(dos::FileRestoreAttr(h, *entry));
  dos::FileClose(h);
  EXPECT_EQ(fs::status(HostPath("T/OLD/A.EXE")).permissions(), fs::perms(0444));
  EXPECT_EQ(fs::status(outside.path() / "A.EXE").permissions(), fs::perms(0600));
}

TEST_F(WriteSideTest, WithoutALinkTheyWorkAsBefore) {
  const std::string host = *dos::HostPathOf("C:\\T\\SUB\\A.EXE");
  const int fd = dos::detail::OpenBeneath("C:\\T\\SUB\\A.EXE", host, O_RDWR);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_TRUE(dos::FileSetAttr("C:\\T\\SUB\\A.EXE", dos::faReadOnly));
  EXPECT_EQ(fs::status(HostPath("T/SUB/A.EXE")).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_TRUE(dos::FileSetAttr("C:\\T\\SUB\\A.EXE", 0));
  const dos::THandle created = dos::FileCreateNew("C:\\T\\SUB\\A._20");
  EXPECT_NE(created, dos::kNoHandle);
  dos::FileClose(created);
  // Renames in a folder, across folders and at the drive's root, and a delete.
  drive.Write("ROOT.EXE", "root");
  EXPECT_TRUE(dos::RenameFile("C:\\T\\SUB\\A._20", "C:\\T\\SUB\\A._21"));
  EXPECT_TRUE(dos::RenameFile("C:\\T\\SUB\\A._21", "C:\\T\\A._21"));
  EXPECT_TRUE(dos::RenameFile("C:\\ROOT.EXE", "C:\\ROOT._20"));
  EXPECT_TRUE(dos::RenameFile("C:\\T\\A._21", "C:\\ROOT._20"));  // a regular target is replaced
  EXPECT_EQ(ReadHostFile(HostPath("ROOT._20")), "");
  EXPECT_TRUE(dos::DeleteFile("C:\\ROOT._20"));
  EXPECT_TRUE(dos::DeleteFile("C:\\T\\SUB\\A.EXE"));
  EXPECT_FALSE(fs::exists(HostPath("ROOT._20")));
  EXPECT_FALSE(fs::exists(HostPath("T/SUB/A.EXE")));
  EXPECT_FALSE(fs::exists(HostPath("T/A._21")));
}

// Taking off the read-only mark and opening go through one handle, so the mark comes off only the
// file that is then opened.
TEST_F(WriteSideTest, TakingOffReadOnlyAndOpeningReachOneFile) {
  chmod(HostPath("T/SUB/A.EXE").c_str(), 0444);
  bool taken = false;
  const dos::THandle h = dos::FileOpenTakingReadOnly("C:\\T\\SUB\\A.EXE", taken);
  ASSERT_NE(h, dos::kNoHandle);
  EXPECT_TRUE(taken);
  EXPECT_EQ(dos::FileWrite(h, "IN", 2), 2);
  dos::FileClose(h);
  EXPECT_EQ(ReadHostFile(HostPath("T/SUB/A.EXE")), "INside");
  EXPECT_EQ(fs::status(HostPath("T/SUB/A.EXE")).permissions(), fs::perms(0644));

  // Refused before the mark comes off: a folder on the way swapped for a link, a missing file.
  ResolvedThenSwapped();
  for (const char* path : {"C:\\T\\SUB\\A.EXE", "C:\\T\\NONE.EXE"}) {
    EXPECT_EQ(dos::FileOpenTakingReadOnly(path, taken), dos::kNoHandle) << path;
    EXPECT_FALSE(taken) << path;
  }
  EXPECT_EQ(fs::status(outside.path() / "A.EXE").permissions(), fs::perms(0600));

  // An open that fails after the mark came off says so: the caller puts the mode back.
  chmod(HostPath("T/OLD/A.EXE").c_str(), 0444);
  dos::InjectFault(dos::TFaultOp::Open, 1, EIO);
  EXPECT_EQ(dos::FileOpenTakingReadOnly("C:\\T\\OLD\\A.EXE", taken), dos::kNoHandle);
  EXPECT_TRUE(taken);
  dos::ClearFaults();
}

}  // namespace
}  // namespace tolvane::test
