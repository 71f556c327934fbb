// The drives of a DOSBox configuration: its [autoexec] mount and imgmount lines, split as DOSBox
// splits them, "~" the home folder, relative paths against the file's folder; and the same through
// --dosbox-conf's loader and a dosbox_conf= line of drives.ini, each letter naming its line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/DosFs.h"
#include "platform/image/DosboxConf.h"
#include "support/TempDir.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;
using dos::image::ParseDosboxMounts;

TEST(DosboxConfTest, TheAutoexecMountsWithQuotingOptionsAndTheHomeFolder) {
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const std::string conf =
      "[sdl]\r\n"
      "mount x /not/autoexec\r\n"
      "[autoexec]\r\n"
      "# a comment\r\n"
      "mount c ~/dos\r\n"
      "MOUNT D \"/srv/dos games\" -t dir -label GAMES\r\n"
      "@imgmount e hdd.img -t hdd -size 512,63,16,142\r\n"
      "imgmount f -t floppy disk1.img disk2.img\r\n"
      "imgmount g game.iso -t iso\r\n"
      "mount -u c\r\n"
      "c:\r\n"
      "[serial]\r\n"
      "mount y /after\r\n";
  const auto mounts = ParseDosboxMounts(conf, "/etc/dos");
  ASSERT_EQ(mounts.size(), 4u);
  const struct {
    char letter;
    std::string path;
    bool image;
    int line;
  } expected[] = {
      {'C', home + "/dos", false, 5},
      {'D', "/srv/dos games", false, 6},
      {'E', "/etc/dos/hdd.img", true, 7},
      {'F', "/etc/dos/disk1.img", true, 8},
  };
  for (std::size_t i = 0; i < mounts.size(); ++i) {
    SCOPED_TRACE(mounts[i].Text);
    EXPECT_EQ(mounts[i].Letter, expected[i].letter);
    EXPECT_EQ(mounts[i].Path, expected[i].path);
    EXPECT_EQ(mounts[i].Image, expected[i].image);
    EXPECT_EQ(mounts[i].Line, expected[i].line);
  }
}

TEST(DosboxConfTest, TheLoaderMapsEachLetterAndNamesItsLineAlsoFromDrivesIni) {
  TTempDir folder;
  fs::create_directories(folder.path() / "c drive");
  fs::create_directories(folder.path() / "game");
  folder.Write("dosbox.conf", "[autoexec]\nmount c \"c drive\"\nmount g game\n");
  dos::ResetDrives((folder.path() / "prog").string());
  ASSERT_TRUE(dos::LoadDosboxConf((folder.path() / "dosbox.conf").string())) << dos::LastErrorText();
  EXPECT_EQ(dos::DriveFolder('C'), (folder.path() / "c drive").string());
  EXPECT_EQ(dos::DriveOrigin('G'), (folder.path() / "dosbox.conf").string() + " line 3 (mount g game)");
  // The same through drives.ini, whose own lines after it still change a letter.
  folder.Write("drives.ini", "dosbox_conf=dosbox.conf\nG=c drive\n");
  dos::ResetDrives((folder.path() / "prog").string());
  ASSERT_TRUE(dos::LoadDrivesIni((folder.path() / "drives.ini").string())) << dos::LastErrorText();
  EXPECT_EQ(dos::DriveFolder('C'), (folder.path() / "c drive").string());
  EXPECT_EQ(dos::DriveFolder('G'), (folder.path() / "c drive").string());
  // A folder that is not there names the configuration's line.
  folder.Write("bad.conf", "[autoexec]\nmount c /no/such/folder\n");
  EXPECT_FALSE(dos::LoadDosboxConf((folder.path() / "bad.conf").string()));
  EXPECT_NE(dos::LastErrorText().find("bad.conf, line 2: Drive folder not found"), std::string::npos)
      << dos::LastErrorText();
  dos::ResetDrives((folder.path() / "prog").string());
}

}  // namespace
}  // namespace tolvane::test
