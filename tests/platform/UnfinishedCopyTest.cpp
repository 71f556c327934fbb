// A side file carries marks while it is filled, and only a copy with all of them, cut short and
// no longer being filled, is ever removed as one a killed run left.
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "DosFixture.h"
#include "support/FileStamp.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCopy = "C:\\T\\A._20";
constexpr std::int64_t kFullSize = 100;

class UnfinishedCopyTest : public DosFixture {
 public:
  void SetUp() override {
    DosFixture::SetUp();
    fs::create_directories(HostPath("T"));
  }
  void EmptyT() const {
    for (const auto& entry : fs::directory_iterator(HostPath("T"))) fs::remove(entry.path());
  }
  // An unfinished copy holding some bytes, left as a killed run leaves it (closed).
  void LeaveUnfinished(const std::string& bytes) {
    const dos::THandle h = dos::FileCreateUnfinished(kCopy);
    ASSERT_NE(h, dos::kNoHandle);
    ASSERT_EQ(dos::FileWrite(h, bytes.data(), static_cast<std::int64_t>(bytes.size())),
              static_cast<std::int64_t>(bytes.size()));
    dos::FileClose(h);
  }
  fs::path CopyPath() const { return HostPath("T/A._20"); }
};

TEST_F(UnfinishedCopyTest, OneAKilledRunLeftIsRemoved) {
  for (const std::string& bytes : {std::string(), std::string(40, 'x'), std::string(kFullSize - 1, 'x')}) {
    LeaveUnfinished(bytes);
    EXPECT_EQ(fs::status(CopyPath()).permissions(), fs::perms::owner_write);
    EXPECT_TRUE(dos::RemoveUnfinished(kCopy, kFullSize)) << bytes.size();
    EXPECT_FALSE(fs::exists(CopyPath()));
  }
}

TEST_F(UnfinishedCopyTest, AnythingElseIsKept) {
  struct TCase {
    const char* what;
    std::function<void(UnfinishedCopyTest&)> make;
  };
  const std::vector<TCase> cases = {
      {"as long as its file", [](UnfinishedCopyTest& t) { t.LeaveUnfinished(std::string(kFullSize, 'x')); }},
      {"a finished copy's time, killed before its mode",
       [](UnfinishedCopyTest& t) {
         t.LeaveUnfinished("short");
         Stamp(t.CopyPath(), 0200, {700000000, 0});
       }},
      {"another mode",
       [](UnfinishedCopyTest& t) {
         t.LeaveUnfinished("short");
         chmod(t.CopyPath().c_str(), 0600);
       }},
      {"a user's short file", [](UnfinishedCopyTest& t) { WriteHostFile(t.CopyPath(), "short"); }},
      {"a link to an unfinished copy",
       [](UnfinishedCopyTest& t) {
         t.LeaveUnfinished("short");
         fs::rename(t.CopyPath(), t.CopyPath().parent_path() / "REAL._20");
         fs::create_symlink("REAL._20", t.CopyPath());
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyT();
    c.make(*this);
    const auto before = fs::symlink_status(CopyPath());
    EXPECT_FALSE(dos::RemoveUnfinished(kCopy, kFullSize));
    EXPECT_TRUE(fs::exists(fs::symlink_status(CopyPath())));
    EXPECT_EQ(fs::symlink_status(CopyPath()).type(), before.type());
    if (before.type() == fs::file_type::symlink) {
      EXPECT_TRUE(fs::exists(HostPath("T/REAL._20")));
    }
  }
}

TEST_F(UnfinishedCopyTest, OneStillBeingFilledIsKept) {
  // Another run (another process: locks of one open are the same lock) is filling it.
  std::fflush(nullptr);
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  if (child == 0) {
    const dos::THandle h = dos::FileCreateUnfinished(kCopy);
    char c = h == dos::kNoHandle ? 'n' : 'y';
    if (write(ready[1], &c, 1) != 1 || read(done[0], &c, 1) != 1) _exit(1);
    _exit(0);  // the copy stays open until here
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  EXPECT_FALSE(dos::RemoveUnfinished(kCopy, kFullSize));
  EXPECT_TRUE(fs::exists(CopyPath()));
  ASSERT_EQ(write(done[1], &c, 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  // Once its maker is gone, it is one a killed run left.
  EXPECT_TRUE(dos::RemoveUnfinished(kCopy, kFullSize));
  for (const int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

}  // namespace
}  // namespace tolvane::test
