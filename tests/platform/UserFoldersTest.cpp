// Where the program writes: its own folder, or, for a shared program folder (an install for
// every user), the user's XDG folders reached through the drive table.
#include <cstdlib>
#include <optional>

#include "DosFixture.h"
#include "platform/UserFolders.h"

namespace tolvane::test {
namespace {

// Sets an environment variable for one test and puts the old value back.
class TEnvValue {
 public:
  TEnvValue(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~TEnvValue() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  TEnvValue(const TEnvValue&) = delete;
  TEnvValue& operator=(const TEnvValue&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class UserFoldersTest : public DosFixture {
 protected:
  void Share() const { drive.Write(std::string("TOLVANE/") + dos::kSharedMarker, ""); }
  TEnvValue home{"HOME", Host("home")};
  TEnvValue state{"XDG_STATE_HOME", Host("xdg/state")};
  TEnvValue config{"XDG_CONFIG_HOME", Host("xdg/config")};
  TEnvValue data{"XDG_DATA_HOME", "relative/is/ignored"};
};

TEST_F(UserFoldersTest, AProgramFolderOfItsOwnKeepsEverythingAndDrivesIniThere) {
  drive.Write("other/x", "");
  drive.Write("TOLVANE/drives.ini", "E=" + Host("other") + "\n");
  const dos::TProgramFolders folders = dos::ProgramFolders();
  EXPECT_FALSE(folders.shared);
  EXPECT_EQ(folders.state, Host("TOLVANE"));
  ASSERT_TRUE(dos::SetUpDrives()) << dos::LastErrorText();
  EXPECT_EQ(*dos::DriveFolder('C'), drive.str());
  EXPECT_FALSE(dos::DriveFolder(dos::kStateDrive));
  EXPECT_EQ(dos::DriveOrigin('E'), Host("TOLVANE/drives.ini") + " line 1");
  EXPECT_EQ(OutputHome(), "C:\\TOLVANE");
}

TEST_F(UserFoldersTest, ASharedProgramFolderWritesIntoTheUsersFolders) {
  Share();
  drive.Write("xdg/config/tolvane/drives.ini", "\nD=" + Host("xdg") + "\n");
  drive.Write("TOLVANE/drives.ini", "E=" + Host("TOLVANE") + "\n");  // not read for a shared folder
  const dos::TProgramFolders folders = dos::ProgramFolders();
  EXPECT_TRUE(folders.shared);
  EXPECT_EQ(folders.why, "installed for every user");
  EXPECT_EQ(folders.state, Host("xdg/state/tolvane"));
  EXPECT_EQ(folders.config, Host("xdg/config/tolvane"));
  EXPECT_EQ(folders.driveC, Host("home/.local/share/tolvane/drive_c"));  // the relative value is ignored

  ASSERT_TRUE(dos::SetUpDrives()) << dos::LastErrorText();
  EXPECT_EQ(*dos::DriveFolder('C'), folders.driveC);
  EXPECT_TRUE(std::filesystem::is_directory(folders.driveC));
  EXPECT_EQ(*dos::DriveFolder(dos::kStateDrive), folders.state);
  EXPECT_TRUE(std::filesystem::is_directory(folders.state));
  EXPECT_EQ(dos::DriveOrigin('D'), Host("xdg/config/tolvane/drives.ini") + " line 2");
  EXPECT_FALSE(dos::DriveFolder('E'));

  // The log, COPYFILE.BAT and the default target name the user's folders; the pattern files
  // stay in the program folder, now reached through Z:.
  ResetHomepath();
  TMainState main;
  SetDefaults(main);
  EXPECT_EQ(main.LogFile, "T:\\RVXFind.Log");
  EXPECT_EQ(OutputHome(), "T:");
  EXPECT_EQ(main.EditDir, "C:\\");
  EXPECT_EQ(main.PatternFile.substr(0, 3), "Z:\\");
  EXPECT_EQ(dos::HostPathOf(main.LogFile), Host("xdg/state/tolvane/RVXFind.Log"));
}

TEST_F(UserFoldersTest, AFaultyLineInTheUsersDrivesIniIsReported) {
  Share();
  drive.Write("xdg/config/tolvane/drives.ini", "C=" + Host("nowhere") + "\n");
  EXPECT_FALSE(dos::SetUpDrives());
  EXPECT_NE(dos::LastErrorText().find("drives.ini, line 1"), std::string::npos) << dos::LastErrorText();
}

}  // namespace
}  // namespace tolvane::test
