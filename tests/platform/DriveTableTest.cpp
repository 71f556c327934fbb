// The drive table: defaults, drives.ini and --drive.
#include <sys/stat.h>

#include <filesystem>

#include "DosFixture.h"

namespace tolvane::test {
namespace {

using DriveTableTest = DosFixture;

// Feeds drives.ini files and mapping strings to the drive table, then reads the result back
// through DriveFolder, path lookups and LastErrorText. C: starts out on the fixture's temporary
// folder, so a refused mapping of C: shows as DriveFolder still giving that folder. Letters reach
// the table by three routes: LoadDrivesIni, MapDriveOption and MapDrive.
TEST_F(DriveTableTest, DrivesIniMapsLettersAndSkipsCommentsAndSections) {
  drive.Write("dosbox/c/AUTOEXEC.BAT", "");
  drive.Write("other/x", "");
  // Relative folders start from the folder of the ini file, so ../dosbox/c in TOLVANE gives
  // dosbox/c beside it. The text also mixes line ends, a lower-case letter and blanks around the
  // equals sign.
  drive.Write("TOLVANE/drives.ini",
              "; drives of this machine\r\n[drives]\n# moved C:\nC=../dosbox/c\r\n\n  e = " + Host("other") + "  \n");
  ASSERT_TRUE(dos::LoadDrivesIni(Host("TOLVANE/drives.ini"))) << dos::LastErrorText();
  EXPECT_EQ(*dos::DriveFolder('C'), Host("dosbox/c"));
  EXPECT_EQ(*dos::DriveFolder('E'), Host("other"));
  EXPECT_TRUE(dos::FileExists("C:\\AUTOEXEC.BAT"));
  // With C: moved away, the program is reached through Z:.
  EXPECT_EQ(dos::ProgramPath().substr(0, 3), "Z:\\");
  EXPECT_TRUE(dos::LoadDrivesIni(Host("TOLVANE/missing.ini")));
}

TEST_F(DriveTableTest, ADrivesIniThatIsNoRegularFileOrTooLargeIsRefusedWithoutReadingIt) {
  // None of them may block or read for long: a FIFO, an endless device, a file far too large.
  std::filesystem::create_directories(Host("TOLVANE"));
  ASSERT_EQ(mkfifo(Host("TOLVANE/fifo.ini").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", Host("TOLVANE/zero.ini"));
  // 66,560 bytes of semicolons would parse as one comment, so the size alone is what gets this
  // file refused.
  drive.Write("TOLVANE/big.ini", std::string(65 * 1024, ';'));
  drive.Write("TOLVANE/ok.ini", "; only comments\n");
  std::filesystem::create_symlink(Host("TOLVANE/ok.ini"), Host("TOLVANE/link.ini"));
  for (const char* name : {"fifo.ini", "zero.ini", "big.ini"}) {
    EXPECT_FALSE(dos::LoadDrivesIni(Host(std::string("TOLVANE/") + name))) << name;
    EXPECT_EQ(dos::LastErrorText().rfind(Host(std::string("TOLVANE/") + name), 0), 0u) << dos::LastErrorText();
  }
  EXPECT_TRUE(dos::LoadDrivesIni(Host("TOLVANE/link.ini"))) << dos::LastErrorText();  // a link to a file is fine
}

TEST_F(DriveTableTest, MalformedDriveSpecsAreRefused) {
  drive.Write("d/x", "");
  for (const std::string& mapping : std::vector<std::string>{"C", "CC=" + Host("d"), "1=" + Host("d"),
                                                             "C=", "=" + Host("d"), "C=" + Host("nowhere")})
    EXPECT_FALSE(dos::MapDriveOption(mapping)) << mapping;
  EXPECT_EQ(*dos::DriveFolder('C'), drive.str());
  // A lower-case letter is accepted and the trailing slash is dropped from the stored folder.
  ASSERT_TRUE(dos::MapDriveOption("d=" + Host("d") + "/"));
  EXPECT_EQ(*dos::DriveFolder('D'), Host("d"));

  drive.Write("TOLVANE/drives.ini", "D=" + Host("d") + "\nbroken line\nE=" + Host("d") + "\n");
  EXPECT_FALSE(dos::LoadDrivesIni(Host("TOLVANE/drives.ini")));
  EXPECT_EQ(dos::LastErrorText(),
            Host("TOLVANE/drives.ini") + ", line 2: 'broken line' is not a drive mapping (X=FOLDER)");
  EXPECT_FALSE(dos::DriveFolder('E'));
}

TEST_F(DriveTableTest, DotDotAtADriveRootStaysInsideTheDrive) {
  dos::MapDrive('D', Host("TOLVANE"));
  drive.Write("secret.txt", "");
  EXPECT_FALSE(dos::FileExists("D:\\..\\secret.txt"));
  EXPECT_EQ(*dos::HostPathOf("D:\\..\\..\\x"), Host("TOLVANE") + "/x");
}

}  // namespace
}  // namespace tolvane::test
