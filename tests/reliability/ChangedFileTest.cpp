// A fix goes only to the file the scan read, as the scan read it: a file replaced by a rename,
// cut short or rewritten in place while the fix question waits, or between two fixes of a
// Yes-all run, is left as the other program made it (never grown, never given fix bytes), and the
// pane says so.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "ReliabilityDrive.h"
#include "engine/Commands.h"
#include "text/Errors.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kChanged = "changed since it was scanned, not fixed";

// The file's bytes with the instance at each offset fixed.
std::string FixedAt(std::string bytes, std::initializer_list<std::size_t> offsets) {
  for (const std::size_t offset : offsets) bytes.replace(offset, kFixed.size(), kFixed);
  return bytes;
}

class ChangedFileTest : public ReliabilityDrive {
 protected:
  // A Fix run that takes the answers queued; the error that ended it, if any.
  std::string RunFixAsked() {
    try {
      RunSearchCommand(state, TSearchCommand::Fix);
    } catch (const EError& error) {
      return error.what();
    }
    return {};
  }
  bool PaneSays(std::string_view file) const {
    return std::any_of(host.messages.begin(), host.messages.end(), [&](const std::string& line) {
      return line.find(kChanged) != std::string::npos && line.find(file) != std::string::npos;
    });
  }
  // Replaces the file by a rename over it, as an installer or an editor does.
  void ReplaceByRename(const std::string& relative, const std::string& bytes, fs::perms mode) {
    const fs::path fresh = HostPath(relative + ".new");
    WriteHostFile(fresh, bytes);
    fs::permissions(fresh, mode);
    fs::rename(fresh, HostPath(relative));
  }
  void CutTo(const std::string& relative, std::uintmax_t size) { fs::resize_file(HostPath(relative), size); }
  void WriteInPlace(const std::string& relative, std::size_t offset, std::string_view bytes) {
    fs::permissions(HostPath(relative), fs::perms::owner_write, fs::perm_options::add);
    std::string contents = Read(relative);
    contents.replace(offset, bytes.size(), bytes);
    const int fd = open(HostPath(relative).c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }
};

TEST_F(ChangedFileTest, AFileChangedWhileTheQuestionWaitsIsNotWritten) {
  const std::string a = originals["A.EXE"];
  std::string other = a;
  other[0] = 'Z';  // the same instances, but another file
  std::string rewritten = a;
  rewritten.replace(40, 3, "QQQ");
  struct TCase {
    const char* what;
    std::string relative;
    std::function<void()> change;
    std::string expected;
    fs::perms mode;
  } cases[] = {
      {"replaced by a rename", "A.EXE", [&] { ReplaceByRename("A.EXE", other, fs::perms(0644)); }, other,
       fs::perms(0644)},
      {"a read-only file replaced", "B.COM",
       [&] { ReplaceByRename("B.COM", "ZZ" + originals["B.COM"].substr(2), fs::perms(0444)); },
       "ZZ" + originals["B.COM"].substr(2), fs::perms(0444)},
      {"cut short", "A.EXE", [&] { CutTo("A.EXE", 30); }, a.substr(0, 30), fs::perms(0644)},
      {"cut short within the instance", "A.EXE", [&] { CutTo("A.EXE", 41); }, a.substr(0, 41), fs::perms(0644)},
      {"rewritten in place", "A.EXE", [&] { WriteInPlace("A.EXE", 40, "QQQ"); }, rewritten, fs::perms(0644)},
  };
  for (TCase& c : cases) {
    BuildTree();
    host.messages.clear();
    const std::string dosPath = "C:\\T\\" + c.relative;
    bool done = false;
    host.onAskFix = [&](std::string_view question) {
      if (!done && question.find(dosPath) != std::string_view::npos) {
        done = true;
        c.change();
      }
    };
    host.fixAnswers = std::deque<TFixAnswer>(16, TFixAnswer::Yes);
    EXPECT_EQ(RunFixAsked(), "") << c.what;
    host.onAskFix = nullptr;
    EXPECT_TRUE(done) << c.what;
    EXPECT_EQ(Read(c.relative), c.expected) << c.what;
    EXPECT_EQ(fs::status(HostPath(c.relative)).permissions(), c.mode) << c.what;
    EXPECT_TRUE(SideFiles(c.relative, "._2").empty()) << c.what << ": a backup of a file not fixed";
    EXPECT_TRUE(PaneSays(dosPath)) << c.what;
    // The other files are fixed as ever, and Undo brings them back.
    EXPECT_EQ(Read("SUB/C.DLL"), FixedAt(originals["SUB/C.DLL"], {4097})) << c.what;
    EXPECT_FALSE(RunUndo().failed) << c.what;
    EXPECT_EQ(Read(c.relative), c.expected) << c.what << " (after Undo)";
    EXPECT_EQ(Read("SUB/C.DLL"), originals["SUB/C.DLL"]) << c.what;
  }
}

TEST_F(ChangedFileTest, AFileChangedBetweenTwoFixesKeepsTheFirstAndTakesNoMore) {
  // Both first instances lie in the scan's first block: the second is found in what was read
  // before the change.
  const std::string e = WithInstances(2000, {40, 100, 1500});
  std::string rewritten = e;
  rewritten.replace(100, 3, "QQQ");
  struct TCase {
    const char* what;
    std::function<void()> change;
    std::string expected;   // after the run
    std::string afterUndo;  // the first fix taken back
  } cases[] = {
      {"cut short before the second instance", [&] { CutTo("E.EXE", 90); }, FixedAt(e, {40}).substr(0, 90),
       e.substr(0, 90)},
      {"cut short inside the second instance", [&] { CutTo("E.EXE", 101); }, FixedAt(e, {40}).substr(0, 101),
       e.substr(0, 101)},
      {"rewritten at the second instance", [&] { WriteInPlace("E.EXE", 100, "QQQ"); }, FixedAt(rewritten, {40}),
       rewritten},
  };
  for (TCase& c : cases) {
    BuildTree();
    AddFile("E.EXE", e);
    fs::permissions(HostPath("E.EXE"), fs::perms(0644));
    host.messages.clear();
    bool done = false;
    host.onMessage = [&](std::string_view line) {
      if (!done && line.find("C:\\T\\E.EXE") != std::string_view::npos &&
          line.find("Modified") != std::string_view::npos) {
        done = true;
        c.change();
      }
    };
    host.fixAnswers = {TFixAnswer::YesAll};
    EXPECT_EQ(RunFixAsked(), "") << c.what;
    host.onMessage = nullptr;
    ASSERT_TRUE(done) << c.what;
    EXPECT_EQ(Read("E.EXE"), c.expected) << c.what << ": never grown, no fix after the change";
    EXPECT_TRUE(PaneSays("C:\\T\\E.EXE")) << c.what;
    EXPECT_EQ(Read("B.COM"), FixedAt(originals["B.COM"], {300, 700})) << c.what;
    EXPECT_FALSE(RunUndo().failed) << c.what;
    EXPECT_EQ(Read("E.EXE"), c.afterUndo) << c.what;
    EXPECT_EQ(Read("B.COM"), originals["B.COM"]) << c.what;
  }
}

}  // namespace
}  // namespace tolvane::test
