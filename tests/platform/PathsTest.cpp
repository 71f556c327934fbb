// DOS paths: their absolute form, their host files, and host paths back to DOS paths.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "DosFixture.h"

namespace tolvane::test {
namespace {

using PathsTest = DosFixture;

// Expansion works on names that need not exist: neither A nor B is on the drive, and D: is not
// mapped here. In C:\A\..\..\..\B the first ".." removes A, the other two find nothing left to
// remove and stay at the root, so B ends up as C:\B.
TEST_F(PathsTest, ExpandPathFoldsDotsAndTakesRelativePathsAgainstTheCurrentDirectory) {
  // SetCurrentDir refuses a folder that does not exist, so DEMO has to be made first. It is then
  // entered as c:\demo, and the expected values keep that spelling with only the drive letter
  // raised.
  drive.Write("DEMO/SUB/x", "");
  ASSERT_TRUE(dos::SetCurrentDir("c:\\demo"));
  const struct {
    const char* path;
    const char* expanded;
  } cases[] = {
      {"C:\\A\\..\\B", "C:\\B"},
      {"C:\\..", "C:\\"},
      {"C:\\A\\..\\..\\..\\B", "C:\\B"},
      {"c:/a//b/./c\\", "C:\\a\\b\\c"},
      {"SUB\\F.EXE", "C:\\demo\\SUB\\F.EXE"},
      {"..\\X", "C:\\X"},
      {"..\\..\\..", "C:\\"},
      {"\\X", "C:\\X"},
      {"", "C:\\demo"},
      {"d:x", "D:\\x"},
      {"Z:\\", "Z:\\"},
  };
  // The path goes into the failure message because all rows share this one check.
  for (const auto& c : cases) EXPECT_EQ(dos::ExpandPath(c.path), c.expanded) << c.path;
}

TEST_F(PathsTest, NamesResolveExactFirstThenFirstCaseInsensitiveMatchInNameOrder) {
  // Both spellings must be able to stand side by side, which needs a host folder that tells case
  // apart. Otherwise the second write would land in the first file and the rows below could not
  // differ.
  drive.Write("Game.exe", "mixed");
  drive.Write("GAME.EXE", "upper");
  drive.Write("demo/sub/Tool.COM", "");
  const struct {
    const char* dosPath;
    const char* host;
  } cases[] = {
      {"C:\\Game.exe", "Game.exe"},
      {"C:\\GAME.EXE", "GAME.EXE"},
      {"C:\\game.Exe", "GAME.EXE"},  // "GAME.EXE" sorts before "Game.exe"
      {"C:\\DEMO\\SUB\\TOOL.COM", "demo/sub/Tool.COM"},
      {"C:\\Demo\\New\\File.txt", "demo/New/File.txt"},  // a missing name keeps its case
      {"C:\\Config.sys", "Config.sys"},
      {"C:\\", ""},
  };
  // A result is expected for names that do not exist as well. For C:\Demo\New\File.txt the
  // existing folder demo is matched first, and the missing rest is appended as written.
  for (const auto& c : cases) {
    auto host = dos::HostPathOf(c.dosPath);
    ASSERT_TRUE(host) << c.dosPath;
    // An empty host column stands for the drive folder itself.
    EXPECT_EQ(*host, *c.host ? Host(c.host) : drive.str()) << c.dosPath;
  }
}

TEST_F(PathsTest, CaseInsensitiveNamesFollowChangesOfTheFolder) {
  drive.Write("demo/old.txt", "");
  // This lookup has to come before the rename: an answer remembered from it would be out of date
  // afterwards, and the next two checks would notice.
  EXPECT_TRUE(dos::FileExists("C:\\DEMO\\OLD.TXT"));
  std::filesystem::rename(Host("demo/old.txt"), Host("demo/Other.txt"));
  EXPECT_FALSE(dos::FileExists("C:\\DEMO\\OLD.TXT"));
  EXPECT_TRUE(dos::FileExists("C:\\DEMO\\OTHER.TXT"));
  drive.Write("demo/new.txt", "");  // the folder may not look changed within its time stamp's step
  EXPECT_TRUE(dos::FileExists("C:\\DEMO\\NEW.TXT"));
}

TEST_F(PathsTest, CreateMakesTheGivenCaseAndReusesAnExistingFolderOfAnyCase) {
  drive.Write("demo/keep.txt", "");
  for (const char* path : {"C:\\Config.sys", "C:\\DEMO\\NEW.TXT"}) {
    const dos::THandle h = dos::FileCreate(path);
    ASSERT_NE(h, dos::kNoHandle) << path << ": " << dos::LastErrorText();
    dos::FileClose(h);
  }
  EXPECT_TRUE(std::filesystem::exists(Host("Config.sys")));
  EXPECT_TRUE(std::filesystem::exists(Host("demo/NEW.TXT")));
  // A second folder DEMO beside demo would take over every path spelled C:\DEMO, since an exact
  // name wins, and keep.txt could no longer be reached that way.
  EXPECT_FALSE(std::filesystem::exists(Host("DEMO")));
  EXPECT_TRUE(dos::FileExists("c:\\CONFIG.SYS"));
}

TEST_F(PathsTest, DosPathOfTakesTheDriveWithTheLongestFolderPrefix) {
  drive.Write("sub/deep/f.exe", "");
  // The folder of D: lies inside that of C:, and both lie below the "/" of Z:, so a path under sub
  // fits three drives and only the length of the prefix decides.
  dos::MapDrive('D', Host("sub"));
  const struct {
    std::string host;
    std::optional<std::string> dosPath;
  } cases[] = {
      {Host("TOLVANE/tolvane"), "C:\\TOLVANE\\tolvane"},
      {drive.str(), "C:\\"},
      {drive.str() + "/", "C:\\"},
      {Host("sub/deep/f.exe"), "D:\\deep\\f.exe"},
      {Host("sub/../sub/deep"), "D:\\deep"},
      {"/", "Z:\\"},
      {"/etc/passwd", "Z:\\etc\\passwd"},
      {Host("bad\\name"), std::nullopt},  // a backslash cannot stand in a DOS name
  };
  // Dots are folded before the prefix is compared: sub/../sub/deep becomes sub/deep, the prefix
  // sub goes to D:, and \deep is left. An empty optional in the table means that no DOS path
  // exists.
  for (const auto& c : cases) EXPECT_EQ(dos::DosPathOf(c.host), c.dosPath) << c.host;
}

TEST_F(PathsTest, ProgramPathAndCurrentDirectoryComeThroughTheDriveTable) {
  EXPECT_EQ(dos::ProgramPath(), "C:\\TOLVANE\\tolvane");
  EXPECT_EQ(*dos::DriveFolder('C'), drive.str());
  EXPECT_EQ(*dos::DriveFolder('Z'), "/");
  EXPECT_FALSE(dos::DriveFolder('D'));

  // Without an explicit one, the current directory is the host's working directory.
  const auto cwd = std::filesystem::current_path();
  drive.Write("work/x", "");
  // The working directory moves before the drives are set up again. It then comes back through the
  // drive table as C:\work, in the case the host folder has.
  std::filesystem::current_path(Host("work"));
  dos::ResetDrives(Host("TOLVANE"));
  EXPECT_EQ(dos::CurrentDir(), "C:\\work");
  EXPECT_EQ(dos::ExpandPath("x"), "C:\\work\\x");
  // The working directory belongs to the whole process, so later tests would inherit the folder of
  // this one if it were not put back.
  std::filesystem::current_path(cwd);

  EXPECT_FALSE(dos::SetCurrentDir("C:\\NOWHERE"));
  EXPECT_TRUE(dos::SetCurrentDir("C:\\WORK"));
  // A directory set explicitly keeps the spelling it was given, WORK, although the host folder is
  // work.
  EXPECT_EQ(dos::CurrentDir(), "C:\\WORK");
}

TEST_F(PathsTest, AnUnmappedDriveIsAnInvalidDrive) {
  EXPECT_FALSE(dos::HostPathOf("Q:\\X"));
  // The reason is read before the next dos call, which may set another one.
  EXPECT_EQ(dos::LastErrorText(), "Invalid drive");
  EXPECT_EQ(dos::FileOpen("Q:\\X", dos::TOpenMode::Read), dos::kNoHandle);
  EXPECT_FALSE(dos::DirectoryExists("Q:\\"));
}

TEST_F(PathsTest, PathsLongerThan255AreNeverOpenedUnderACutName) {
  const std::string full = "C:\\" + std::string(297, 'x');  // 300 characters
  // The cut name keeps "C:\" and 252 of the 297 letters, so it is short enough to be a valid file
  // name. A silent cut would therefore succeed under the wrong name instead of failing.
  const std::string cut = full.substr(0, 255);
  EXPECT_EQ(dos::FileCreate(full), dos::kNoHandle);
  EXPECT_EQ(dos::LastErrorCode(), ENAMETOOLONG);
  EXPECT_EQ(dos::LastErrorText(), "Path too long");
  // Dropping the three characters of "C:\" leaves the name that a cut path would have made on the
  // host.
  EXPECT_FALSE(std::filesystem::exists(Host(cut.substr(3))));
  EXPECT_TRUE(std::filesystem::is_empty(drive.path() / "TOLVANE"));

  // Exactly 255 characters is still a path.
  const dos::THandle h = dos::FileCreate(cut);
  ASSERT_NE(h, dos::kNoHandle) << dos::LastErrorText();
  dos::FileClose(h);
  EXPECT_TRUE(dos::FileExists(cut));
  // The file with the cut name exists by now, so a lookup or an open that shortened the path would
  // find it and succeed.
  EXPECT_FALSE(dos::FileExists(full));
  EXPECT_EQ(dos::FileOpen(full, dos::TOpenMode::Read), dos::kNoHandle);
}

TEST_F(PathsTest, LinksAndSpecialFilesAreNeitherEnteredNorOpenedNorReplaced) {
  drive.Write("real/inside.exe", "inside");
  drive.Write("target.txt", "keep");
  std::filesystem::create_directory_symlink(Host("real"), Host("linkdir"));
  std::filesystem::create_symlink(Host("target.txt"), Host("link.txt"));
  // A plain open of a pipe for reading waits until a writer comes, so a missing check would hang
  // the test rather than fail it.
  ASSERT_EQ(mkfifo(Host("pipe").c_str(), 0600), 0);

  EXPECT_FALSE(dos::FileExists("C:\\LINKDIR\\INSIDE.EXE"));
  EXPECT_FALSE(dos::DirectoryExists("C:\\LINKDIR"));
  EXPECT_EQ(dos::FileOpen("C:\\LINKDIR\\INSIDE.EXE", dos::TOpenMode::Read), dos::kNoHandle);
  EXPECT_EQ(dos::FileOpen("C:\\LINK.TXT", dos::TOpenMode::Read), dos::kNoHandle);
  EXPECT_EQ(dos::FileCreate("C:\\LINK.TXT"), dos::kNoHandle);
  EXPECT_EQ(dos::FileCreate("C:\\LINKDIR\\NEW.TXT"), dos::kNoHandle);
  EXPECT_EQ(dos::FileOpen("C:\\PIPE", dos::TOpenMode::Read), dos::kNoHandle);  // never blocks
  EXPECT_EQ(dos::FileCreate("C:\\PIPE"), dos::kNoHandle);
  EXPECT_FALSE(dos::DeleteFile("C:\\LINK.TXT"));
  EXPECT_EQ(dos::FileGetAttr("C:\\PIPE"), -1);

  // Creating through the link would have emptied its target, and deleting could have removed the
  // link, so both are checked after the refused calls.
  EXPECT_EQ(ReadHostFile(Host("target.txt")), "keep");
  EXPECT_TRUE(std::filesystem::is_symlink(Host("link.txt")));
  EXPECT_FALSE(std::filesystem::exists(Host("real/NEW.TXT")));
}

// A file opened for reading by the very spelling of its host path: each name exists as written,
// so nothing is resolved, yet links and special files are refused on the way as by the resolution;
// a drive folder reached through a link still counts.
TEST_F(PathsTest, OpeningByTheExactSpellingReadsWhatTheResolutionNamesAndRefusesLinks) {
  drive.Write("Game.exe", "mixed");
  drive.Write("GAME.EXE", "upper");
  drive.Write("real/inside.exe", "inside");
  drive.Write("real/sub/deep.exe", "deep");
  std::filesystem::create_directory_symlink(Host("real"), Host("linkdir"));
  std::filesystem::create_symlink(Host("real/inside.exe"), Host("real/link.exe"));
  ASSERT_EQ(mkfifo(Host("real/pipe").c_str(), 0600), 0);
  // A refused open and the bytes of a file come back as one string, so a single comparison covers
  // both. On refusal it returns without another dos call, which keeps the error code for the
  // caller.
  auto contents = [](std::string_view path) -> std::string {
    const dos::THandle h = dos::FileOpen(path, dos::TOpenMode::Read);
    if (h == dos::kNoHandle) return "(refused)";
    char buffer[16];
    const auto got = dos::FileRead(h, buffer, sizeof buffer);
    dos::FileClose(h);
    // A failed read gives a negative count, which would turn into a huge length. Taking at least 0
    // makes it an empty string, which matches none of the expected contents.
    return std::string(buffer, static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
  };
  EXPECT_EQ(contents("C:\\Game.exe"), "mixed");
  EXPECT_EQ(contents("C:\\GAME.EXE"), "upper");
  EXPECT_EQ(contents("C:\\game.EXE"), "upper");  // no exact spelling: first in name order
  EXPECT_EQ(contents("C:\\real\\sub\\deep.exe"), "deep");
  EXPECT_EQ(contents("C:\\linkdir\\inside.exe"), "(refused)");
  EXPECT_EQ(contents("C:\\linkdir\\sub\\deep.exe"), "(refused)");
  EXPECT_EQ(contents("C:\\real\\link.exe"), "(refused)");
  EXPECT_EQ(contents("C:\\real\\pipe"), "(refused)");  // never blocks
  EXPECT_EQ(contents("C:\\real"), "(refused)");
  EXPECT_EQ(dos::LastErrorCode(), EISDIR);
  // A file stands where the path needs a folder.
  EXPECT_EQ(contents("C:\\real\\inside.exe\\x"), "(refused)");

  dos::MapDrive('L', Host("linkdir"));
  EXPECT_EQ(contents("L:\\inside.exe"), "inside");
  EXPECT_EQ(contents("L:\\sub\\deep.exe"), "deep");
  // Only the drive folder itself may be a link. Below it the rule holds again, even though
  // link.exe points to a file in the same folder that opens under its own name.
  EXPECT_EQ(contents("L:\\link.exe"), "(refused)");
}

}  // namespace
}  // namespace tolvane::test
