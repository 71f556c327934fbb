// The settings of every start and the path helpers.
#include <gtest/gtest.h>

#include "platform/DosFs.h"
#include "settings/MainState.h"
#include "support/TempDir.h"

namespace tolvane::test {
namespace {

// Unlike DosDrive, this fixture lets each test choose where the program lies, since the home
// directory follows from that place.
class MainStateTest : public ::testing::Test {
 protected:
  // The program file at this place below the drive folder, which is C:.
  void ProgramAt(const std::string& relative) {
    const auto file = drive.path() / relative;
    std::filesystem::create_directories(file.parent_path());
    dos::SetProgramHostPath(file.string());
    // C: is mapped after the reset, so that the mapping to the temporary folder is the one that
    // stays. The cached home is dropped last, and the next Homepath() sees the new place.
    dos::ResetDrives(file.parent_path().string());
    dos::MapDrive('C', drive.str());
    ResetHomepath();
  }
  // The home is cached for the whole process and would otherwise carry over into later tests.
  void TearDown() override { ResetHomepath(); }
  TTempDir drive;
};

TEST_F(MainStateTest, DefaultsComeFromTheHomeDirectoryInAFolder) {
  ProgramAt("TOLVANE/tolvane");
  EXPECT_EQ(Homepath(), "C:\\TOLVANE");
  TMainState state;
  // These start as the opposite of the defaults, so a field that SetDefaults left alone would
  // show.
  state.StartYear = 1980;
  state.OnlyExecIf = state.BackUpIf = false;
  state.OverWriteRecFileIf = true;
  SetDefaults(state);
  EXPECT_EQ(state.EditDir, "C:\\");
  EXPECT_EQ(state.EditFile, "*.*");
  EXPECT_EQ(state.PatternFile, "C:\\TOLVANE\\Pattern.RVX");
  EXPECT_EQ(state.SearchFile, "C:\\TOLVANE\\Search.RVX");
  EXPECT_EQ(state.LogFile, "C:\\TOLVANE\\RVXFind.Log");
  EXPECT_TRUE(state.OnlyExecIf);
  EXPECT_TRUE(state.BackUpIf);
  EXPECT_FALSE(state.OverWriteRecFileIf);
  EXPECT_EQ(state.StartYear, 1950);
}

// The home has no backslash here, yet the joined paths get exactly one: "C:" gives
// "C:\Pattern.RVX".
TEST_F(MainStateTest, AProgramInADriveRootHasTheDriveAsHome) {
  ProgramAt("Y2K.EXE");
  EXPECT_EQ(Homepath(), "C:");
  TMainState state;
  SetDefaults(state);
  EXPECT_EQ(state.PatternFile, "C:\\Pattern.RVX");
  EXPECT_EQ(state.EditDir, "C:\\");
}

TEST_F(MainStateTest, HomepathIsComputedOnce) {
  ProgramAt("TOLVANE/tolvane");
  EXPECT_EQ(Homepath(), "C:\\TOLVANE");
  // No ELSE folder is created: the home is worked out from the path alone.
  dos::SetProgramHostPath((drive.path() / "ELSE" / "x").string());
  EXPECT_EQ(Homepath(), "C:\\TOLVANE");
  ResetHomepath();
  EXPECT_EQ(Homepath(), "C:\\ELSE");
}

// A backslash is added unless the directory already ends in one, so an empty directory gives
// "\*.EXE".
TEST(PathHelpersTest, JoinTargetAndDrivePart) {
  const struct {
    const char* directory;
    const char* name;
    const char* joined;
  } joins[] = {
      {"C:\\DIR", "*.*", "C:\\DIR\\*.*"},
      {"C:\\DIR\\", "*.*", "C:\\DIR\\*.*"},
      {"C:\\", "GAME.EXE", "C:\\GAME.EXE"},
      {"", "*.EXE", "\\*.EXE"},
      {"C:", "X", "C:\\X"},
  };
  for (const auto& j : joins) {
    EXPECT_EQ(JoinPath(j.directory, j.name), j.joined);
    TMainState state;
    state.EditDir = j.directory;
    state.EditFile = j.name;
    EXPECT_EQ(TargetPath(state), j.joined);
  }
  // A long result is not cut: a cut path would name another file.
  const std::string longDir = "C:\\" + std::string(260, 'D');
  // The result has 3 + 260 + 6 = 269 characters.
  EXPECT_EQ(JoinPath(longDir, "X.EXE"), longDir + "\\X.EXE");

  EXPECT_EQ(DrivePart("C:\\TOLVANE"), "C:");
  EXPECT_EQ(DrivePart("C:"), "C:");
  EXPECT_EQ(DrivePart("\\DIR\\FILE"), "");
  EXPECT_EQ(DrivePart("A:B:\\X"), "A:B:");  // up to the last colon
}

}  // namespace
}  // namespace tolvane::test
