// What a run writes about the user's files is the user's alone: the fix log, COPYFILE.BAT and the
// journal of modes are made 0600, backups and copies take their file's mode, the program's folders
// 0700; and a state folder that someone else owns or may write is refused before anything is
// written there. The other user is a user id of its own, taken on by a child when the test runs
// as root (skipped otherwise).
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "ReliabilityDrive.h"
#include "platform/UserFolders.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 54321;

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The paths another user can open for reading, in a child that has become that user.
std::vector<std::string> ReadableByOther(const std::vector<fs::path>& paths) {
  int report[2];
  if (pipe(report) != 0) return {"no pipe"};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    if (setgroups(0, nullptr) != 0 || setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 ||
        setresuid(kOtherUser, kOtherUser, kOtherUser) != 0)
      _exit(3);
    for (const fs::path& path : paths) {
      const int fd = open(path.c_str(), O_RDONLY);
      if (fd < 0) continue;
      close(fd);
      const std::string line = path.string() + "\n";
      if (write(report[1], line.data(), line.size()) < 0) _exit(4);
    }
    _exit(0);
  }
  close(report[1]);
  std::string text;
  char buffer[512];
  for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {"the other user's child failed"};
  std::vector<std::string> readable;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    readable.push_back(text.substr(start, end - start));
  return readable;
}

class PrivateDataTest : public ReliabilityDrive {};

TEST_F(PrivateDataTest, FixDataIsMadeForTheUserAlone) {
  AddFile("SECRET.EXE", WithInstances(2000, {64}));
  fs::permissions(HostPath("SECRET.EXE"), fs::perms(0600));
  const TOutcome fix = RunFix();
  ASSERT_FALSE(fix.failed) << fix.message;
  const fs::path home = drive.path() / "TOLVANE";
  EXPECT_EQ(ModeOf(home / "RVXFind.Log"), 0600u);
  EXPECT_EQ(ModeOf(home / "COPYFILE.BAT"), 0600u);
  EXPECT_EQ(ModeOf(home / "FIXMODES.JNL"), 0600u);
  ASSERT_EQ(SideFiles("SECRET.EXE", "._2").size(), 1u);
  const fs::path backup = SideFiles("SECRET.EXE", "._2").front();
  EXPECT_EQ(ModeOf(backup), 0600u);
  EXPECT_EQ(ModeOf(SideFiles("A.EXE", "._2").front()), 0644u);  // as readable as its file
  if (geteuid() != 0) GTEST_SKIP() << "another user's view needs root (to become that user)";
  const std::vector<std::string> readable =
      ReadableByOther({home / "RVXFind.Log", home / "COPYFILE.BAT", home / "FIXMODES.JNL", backup});
  EXPECT_TRUE(readable.empty()) << readable.front();
}

// The program folder installed for every user: the log lives in the user's state folder.
class SharedStateTest : public ReliabilityDrive {
 protected:
  void SetUp() override {
    ReliabilityDrive::SetUp();
    drive.Write("TOLVANE/shared-install", "");
    for (const char* name : {"XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    base_ = drive.path().parent_path() / (drive.path().filename().string() + "-xdg");
    fs::create_directories(base_);
    fs::permissions(base_, fs::perms(0700));
    setenv("XDG_STATE_HOME", (base_ / "state").c_str(), 1);
    setenv("XDG_DATA_HOME", (base_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (base_ / "config").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    std::error_code ec;
    fs::remove_all(base_, ec);
    dos::ResetDrives((drive.path() / "TOLVANE").string());
    ReliabilityDrive::TearDown();
  }
  fs::path base_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SharedStateTest, AStateFolderOfAnotherOrOpenToOthersIsRefused) {
  ASSERT_TRUE(dos::SetUpDrives()) << dos::LastErrorText();
  EXPECT_EQ(ModeOf(base_ / "state" / "tolvane"), 0700u);
  EXPECT_EQ(ModeOf(base_ / "data" / "tolvane" / "drive_c"), 0700u);

  fs::permissions(base_ / "state" / "tolvane", fs::perms(0777));
  EXPECT_FALSE(dos::SetUpDrives());
  EXPECT_NE(dos::LastErrorText().find("other users may write to it"), std::string::npos) << dos::LastErrorText();
  fs::permissions(base_ / "state" / "tolvane", fs::perms(0700));

  // A folder above that anyone may change: the state folder could be swapped for another's.
  fs::permissions(base_ / "state", fs::perms(0777));
  EXPECT_FALSE(dos::SetUpDrives());
  EXPECT_NE(dos::LastErrorText().find("above it"), std::string::npos) << dos::LastErrorText();
  fs::permissions(base_ / "state", fs::perms(0700));

  if (geteuid() != 0) GTEST_SKIP() << "a folder of another user needs root (to give it away)";
  ASSERT_EQ(chown((base_ / "state" / "tolvane").c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_FALSE(dos::SetUpDrives());
  EXPECT_NE(dos::LastErrorText().find("belongs to user 54321"), std::string::npos) << dos::LastErrorText();
}

}  // namespace
}  // namespace tolvane::test
