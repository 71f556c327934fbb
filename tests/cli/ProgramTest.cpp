// The built tolvane program: help and version, global options on either side of the command,
// the drive table, and set-range.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = TOLVANE_CLI;
const std::string kNotice =
    "The TOLVN.sys device driver has been added to \"C:\\Config.sys\". It is loaded when DOS starts from this "
    "drive: restart DOSBox or the emulator that boots it (this computer itself needs no reboot).\n";

// The home directory of the built program when C: is moved elsewhere: its folder through Z:.
std::string HomeThroughZ() {
  // canonical makes the path absolute and resolves links. Z: stands for the host's root, so
  // /opt/t/tolvane would give Z:\opt\t.
  std::string home = "Z:" + fs::canonical(fs::path(kProgram).parent_path()).string();
  std::replace(home.begin(), home.end(), '/', '\\');
  return home;
}

// With C: moved elsewhere, DOS cannot see the program folder (Z: is the host root): Set Range
// copies the driver into C:\TOLVANE, says so, and names it there.
std::string CopiedNotice() {
  return "The program folder " + HomeThroughZ() +
         " is not on a drive that DOS sees; TOLVN.SYS, LOADSYS.COM and TOLVNSET.COM were copied to C:\\TOLVANE\n";
}

TEST(ProgramTest, HelpAndVersion) {
  const auto help = RunProgram(kProgram, {"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--drive <X=DIR>"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("set-range"), std::string::npos);
  // No command is a wrong line: the same help, on standard error.
  const auto none = RunProgram(kProgram, {});
  EXPECT_EQ(none.code, 64);
  // Compared with the --help run above, so the two texts cannot drift apart.
  EXPECT_EQ(none.err, help.out);
  EXPECT_EQ(none.out, "");
  const auto version = RunProgram(kProgram, {"--version"});
  EXPECT_EQ(version.code, 0);
  // An exact match: a new version number has to be entered here too.
  EXPECT_EQ(version.out, "tolvane 0.1.0\n");
  const auto wrong = RunProgram(kProgram, {"no-such-command"});
  EXPECT_EQ(wrong.code, 64);
  EXPECT_FALSE(wrong.err.empty());
}

TEST(ProgramTest, SetRangeCreatesConfigSysWithTheDriverLineWhereverTheOptionStands) {
  for (const bool optionFirst : {true, false}) {
    TTempDir drive;
    const std::string mapping = "C=" + drive.str();
    const auto run = optionFirst ? RunProgram(kProgram, {"--drive", mapping, "set-range", "1980"})
                                 : RunProgram(kProgram, {"set-range", "1980", "--drive", mapping});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, CopiedNotice() + kNotice);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(drive.Read("Config.sys"), "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1980\r\n");
    EXPECT_EQ(drive.Read("TOLVANE/TOLVN.SYS"), ReadHostFile(fs::path(kProgram).parent_path() / "TOLVN.SYS"));
  }
}

TEST(ProgramTest, SetRangeWithTheLinePresentRewritesItQuietly) {
  TTempDir drive;
  drive.Write("CONFIG.SYS", "FILES=30\r\nREM device=c:\\old\\tolvn.sys 1900\r\nBUFFERS=20\r\n");
  const auto run = RunProgram(kProgram, {"set-range", "--drive", "c=" + drive.str()});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, CopiedNotice());  // no resident driver on Linux: nothing else to tell
  EXPECT_EQ(drive.Read("CONFIG.SYS"), "FILES=30\r\nDEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\r\nBUFFERS=20\r\n");
}

TEST(ProgramTest, SetRangeRefusesYearsTheDialogRefuses) {
  TTempDir drive;
  const struct {
    const char* year;
    const char* err;
  } cases[] = {
      {"99", "Error! Starting year must between 100-9900.\n"},
      {"9901", "Error! Starting year must between 100-9900.\n"},
      {"-5", "Error! Starting year must between 100-9900.\n"},
      {"19x0", "'19x0' is not a valid integer value.\n"},
      {"", "'' is not a valid integer value.\n"},
  };
  for (const auto& c : cases) {
    const auto run = RunProgram(kProgram, {"--drive", "C=" + drive.str(), "set-range", c.year});
    EXPECT_EQ(run.code, 64) << c.year;  // a wrong argument
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(fs::exists(drive.path() / "Config.sys"));
  for (const char* year : {"100", "9900"})
    EXPECT_EQ(RunProgram(kProgram, {"--drive", "C=" + drive.str(), "set-range", year}).code, 0) << year;
}

TEST(ProgramTest, ABadDriveMappingIsAnError) {
  TTempDir drive;
  // One mapping has no "=FOLDER" part, the other is well formed but names a folder that does not
  // exist.
  const struct {
    std::string mapping;
    std::string err;
  } cases[] = {
      {"C", "'C' is not a drive mapping (X=FOLDER).\n"},
      {"C=" + drive.str() + "/missing", "Drive folder not found: " + drive.str() + "/missing.\n"},
  };
  for (const auto& c : cases) {
    const auto run = RunProgram(kProgram, {"--drive", c.mapping, "set-range"});
    EXPECT_EQ(run.code, 64) << c.mapping;  // a wrong command line
    EXPECT_EQ(run.err, c.err);
  }
}

// A copy of the program in a folder of its own, so that its drives.ini and its C: are the test's.
class ProgramCopyTest : public ::testing::Test {
 protected:
  // Takes a folder relative to root and returns the host path of the copy. copy_file throws if the
  // target exists, so a test can install into a folder only once.
  std::string Install(const std::string& folder) {
    fs::create_directories(root.path() / folder);
    const fs::path copy = root.path() / folder / "tolvane";
    fs::copy_file(kProgram, copy);
    return copy.string();
  }
  TTempDir root;
};

TEST_F(ProgramCopyTest, ByDefaultCIsTheFolderAboveTheProgramFolder) {
  const std::string program = Install("drive_c/TOLVANE");
  const auto run = RunProgram(program, {"set-range", "1999"});
  EXPECT_EQ(run.code, 0) << run.err;
  // The program's folder lies inside C: here, so the driver path starts with C:\TOLVANE and not
  // with Z: as in the tests above.
  EXPECT_EQ(root.Read("drive_c/Config.sys"), "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1999\r\n");
}

TEST_F(ProgramCopyTest, DrivesIniInTheProgramFolderMovesC) {
  const std::string program = Install("drive_c/TOLVANE");
  fs::create_directories(root.path() / "dosbox/c");
  root.Write("drive_c/TOLVANE/drives.ini", "; my DOSBox drive\nC=../../dosbox/c\n");
  const auto run = RunProgram(program, {"set-range"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(fs::exists(root.path() / "dosbox/c/Config.sys"));
  EXPECT_FALSE(fs::exists(root.path() / "drive_c/Config.sys"));

  // --drive wins over drives.ini.
  fs::create_directories(root.path() / "other");
  EXPECT_EQ(RunProgram(program, {"set-range", "--drive", "C=" + root.str() + "/other"}).code, 0);
  EXPECT_TRUE(fs::exists(root.path() / "other/Config.sys"));

  root.Write("drive_c/TOLVANE/drives.ini", "C:/nowhere\n");
  const auto broken = RunProgram(program, {"set-range"});
  EXPECT_EQ(broken.code, 2);
  EXPECT_NE(broken.err.find("drives.ini, line 1: 'C:/nowhere' is not a drive mapping"), std::string::npos)
      << broken.err;
}

}  // namespace
}  // namespace tolvane::test
