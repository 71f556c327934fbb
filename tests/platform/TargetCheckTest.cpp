// What a target names before a walk starts: folders, files and masks that are there, and why one
// that is not there (or cannot be read) cannot be walked.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "DosFixture.h"
#include "platform/TargetCheck.h"

namespace tolvane::test {
namespace {

using TargetCheckTest = DosFixture;

// Checks how CheckTarget sorts a target into folder, file, mask or missing, and which problem text
// it gives. The first test covers paths that exist, do not exist or lead to links and FIFOs; the
// second takes read permission away. Usable depends on the problem being empty, not on the kind
// alone.
TEST_F(TargetCheckTest, NamesWhatIsThereAndWhyTheRestIsNot) {
  File("GAMES/STAMP19.COM", "12345678");
  File("GAMES/SUB/STAMP19.COM", "12345678");
  std::filesystem::create_symlink(HostPath("GAMES"), HostPath("LINKED"));
  ASSERT_EQ(mkfifo(HostPath("GAMES/PIPE").c_str(), 0600), 0);
  struct TCase {
    const char* target;
    dos::TTargetKind kind;
    const char* problem;
  };
  // A missing last name gives "File not found", a missing folder before it "Path not found". A
  // closing backslash marks the last name as a folder, so "C:\NOPE\" and "C:\NOPE" differ.
  const TCase cases[] = {
      {"C:\\", dos::TTargetKind::Folder, ""},
      {"C:\\GAMES", dos::TTargetKind::Folder, ""},
      {"c:\\games\\", dos::TTargetKind::Folder, ""},
      {"C:\\GAMES\\STAMP19.COM", dos::TTargetKind::File, ""},
      {"GAMES\\SUB\\stamp19.com", dos::TTargetKind::File, ""},  // relative, any case
      {"C:\\GAMES\\*.COM", dos::TTargetKind::Mask, ""},
      {"C:\\GAMES\\*.TXT", dos::TTargetKind::Mask, ""},  // a mask may match nothing yet
      {"C:\\NOPE\\", dos::TTargetKind::Missing, "Path not found"},
      {"C:\\NOPE", dos::TTargetKind::Missing, "File not found"},
      {"C:\\NOPE\\*.EXE", dos::TTargetKind::Missing, "Path not found"},
      {"C:\\GAMES\\NOPE.COM", dos::TTargetKind::Missing, "File not found"},
      {"C:\\NOPE\\X.COM", dos::TTargetKind::Missing, "Path not found"},
      {"C:\\GAMES\\STAMP19.COM\\X", dos::TTargetKind::Missing, "Path not found"},
      {"Q:\\GAMES", dos::TTargetKind::Missing, "Invalid drive"},
      {"C:\\LINKED", dos::TTargetKind::Missing, "Link or special file"},
      {"C:\\GAMES\\PIPE", dos::TTargetKind::Missing, "Link or special file"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.target);
    const dos::TTargetCheck check = dos::CheckTarget(c.target);
    EXPECT_EQ(check.Kind, c.kind);
    EXPECT_EQ(check.Problem, c.problem);
    EXPECT_EQ(check.Usable(), std::string_view(c.problem).empty());
  }
  EXPECT_EQ(dos::CheckTarget("C:\\GAMES\\STAMP19.COM").HostPath, Host("GAMES/STAMP19.COM"));
  // Three characters of root and 260 of name make 263, above the limit of 255.
  EXPECT_EQ(dos::CheckTarget("C:\\" + std::string(260, 'A')).Problem, "Path too long");
}

TEST_F(TargetCheckTest, WhatCannotBeReadIsAProblemToo) {
  // Permission bits do not stop root, so the refusals below would not happen.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  File("LOCKED/A.EXE", "12345678");
  File("SECRET.EXE", "12345678");
  ASSERT_EQ(chmod(Host("SECRET.EXE").c_str(), 0200), 0);
  // Mode 0300 lets the folder be entered but not listed.
  ASSERT_EQ(chmod(Host("LOCKED").c_str(), 0300), 0);
  // The kind stays File although the file is unreadable, so callers must look at the problem too.
  EXPECT_EQ(dos::CheckTarget("C:\\SECRET.EXE").Kind, dos::TTargetKind::File);
  EXPECT_EQ(dos::CheckTarget("C:\\SECRET.EXE").Problem, "Access denied");
  EXPECT_EQ(dos::CheckTarget("C:\\LOCKED").Problem, "Access denied");
  EXPECT_EQ(dos::CheckTarget("C:\\LOCKED\\*.EXE").Problem, "Access denied");
  // Deleting the folder with its contents requires listing it again.
  chmod(Host("LOCKED").c_str(), 0700);
}

}  // namespace
}  // namespace tolvane::test
