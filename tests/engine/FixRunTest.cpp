// Fix runs end to end through the command handler: the question's answers across files, one
// backup per file holding the original, read-only files, a failed write that ends the run with
// the earlier fixes kept, and the worked example of the log, restored by Undo.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/ScanFixture.h"
#include "support/FileStamp.h"
#include "text/Errors.h"
#include "undo/UndoCommand.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Dump;
using Lines = std::vector<std::string>;

// REC1 turns 11 22 33 44 into 11 22 55 66. The exclusion never matches; its 36 positions make
// the scan keep 35 bytes between blocks, so a hit just after a block boundary still has its
// 32 bytes of lead-in in the buffer.
const std::string kPatterns =
    "@ S1\r\n11 22\r\n# REC1 1\r\n11 22 33 44\r\n?? ?? 55 66\r\n^ X1\r\n" + std::string(36 * 3, 'E') + "\r\n";
constexpr std::string_view kFound{"\x11\x22\x33\x44", 4};
constexpr std::string_view kFixed{"\x11\x22\x55\x66", 4};
constexpr const char* kFirstLine = "Search & Fix Y2k In files \"C:\\APPS\\*.*\"";
constexpr timespec kTime{900000000, 123456789};

class FixRunTest : public test::EngineDrive {
 protected:
  void SetUp() override {
    EngineDrive::SetUp();
    SetDefaults(state);
    state.EditDir = "C:\\APPS";
    File("TOLVANE/Pattern.RVX", kPatterns);
  }

  // A file with the found bytes at each offset, with a mode and a time to the nanosecond.
  std::string Program(std::string_view relative, std::size_t size, const std::vector<std::size_t>& offsets,
                      mode_t mode = 0644) {
    std::vector<std::pair<std::size_t, std::string_view>> pieces;
    for (const std::size_t offset : offsets) pieces.emplace_back(offset, kFound);
    const std::string bytes = Bytes(size, pieces);
    File(relative, bytes);
    test::Stamp(HostPath(relative), mode, kTime);
    return bytes;
  }
  static std::string Fixed(std::string bytes, const std::vector<std::size_t>& offsets) {
    for (const std::size_t offset : offsets) bytes.replace(offset, kFixed.size(), kFixed);
    return bytes;
  }
  void ExpectModeAndTime(std::string_view relative, mode_t mode) const {
    struct stat st {};
    ASSERT_EQ(stat(HostPath(relative).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << relative;
    EXPECT_EQ(st.st_mtim.tv_sec, kTime.tv_sec) << relative;
    EXPECT_EQ(st.st_mtim.tv_nsec, kTime.tv_nsec) << relative;
  }
  bool Exists(std::string_view relative) const { return fs::exists(HostPath(relative)); }
  std::string LogText() const { return Read("TOLVANE/RVXFind.Log"); }

  // Runs Fix; the message of the error that ended it, empty when none did.
  std::string Fix() {
    try {
      RunSearchCommand(state, TSearchCommand::Fix);
    } catch (const EError& e) {
      return e.Message();
    }
    return {};
  }

  TMainState state;
};

TEST_F(FixRunTest, WorkedExampleIsLoggedAndUndoRestoresIt) {
  const std::string original = Program("APPS/DEMO.EXE", 4200, {4096});
  host.fixAnswers = {TFixAnswer::YesAll};
  ASSERT_EQ(Fix(), "");

  const std::string fixed = Fixed(original, {4096});
  EXPECT_EQ(Read("APPS/DEMO.EXE"), fixed);
  EXPECT_EQ(Read("APPS/DEMO._20"), original);
  ExpectModeAndTime("APPS/DEMO.EXE", 0644);
  ExpectModeAndTime("APPS/DEMO._20", 0644);
  EXPECT_EQ(host.questions,
            (Lines{"Problem found in file C:\\APPS\\DEMO.EXE at position 4064,Do you want to fix it now?"}));
  EXPECT_EQ(host.messages,
            (Lines{kFirstLine, "Count 1 file(s),0.00 MB are scanning",
                   "Backup file \"C:\\APPS\\DEMO.EXE\" to \"C:\\APPS\\DEMO._20\"",
                   "  1 C:\\APPS\\DEMO.EXE,4064 Modified", "1 File(s) Searched 1 instance(s) found in 1 File(s)",
                   "               1 instance(s) modified in 1 File(s)"}));
  // Head line, five lines of the 80 bytes before, the marker, the 36 bytes after, empty line.
  const std::string entry = "Find In C:\\APPS\\DEMO.EXE at 4064, (REC1)\r\n" + Dump(original, 4064, 80) +
                            "\r\nRepl With \r\n" + Dump(fixed, 4064, 36) + "\r\n\r\n";
  EXPECT_EQ(LogText(), entry);
  EXPECT_EQ(Dump(fixed, 4096, 4), "11 22 55 66 ");

  RunUndoCommand(state);
  EXPECT_EQ(Read("APPS/DEMO.EXE"), original);
  EXPECT_NE(std::find(host.messages.begin(), host.messages.end(),
                      "File \"C:\\APPS\\DEMO.EXE\" has been restored at position 4098"),
            host.messages.end());
  ExpectModeAndTime("APPS/DEMO.EXE", 0644);
}

// A record whose replacement keeps every byte reports its hits in a Fix run and nothing more:
// no question, no backup, no write, nothing counted as modified.
TEST_F(FixRunTest, ReportOnlyRecordIsNeitherAskedAboutNorWritten) {
  File("TOLVANE/Pattern.RVX", "@ S1\r\n11 22\r\n# SEEN\r\n11 22 33 44\r\n??\r\n");
  const std::string original = Program("APPS/DEMO.EXE", 300, {100});
  host.fixAnswers = {TFixAnswer::YesAll};
  ASSERT_EQ(Fix(), "");
  EXPECT_EQ(Read("APPS/DEMO.EXE"), original);
  EXPECT_FALSE(Exists("APPS/DEMO._20"));
  EXPECT_TRUE(host.questions.empty());
  EXPECT_EQ(host.messages, (Lines{kFirstLine, "Count 1 file(s),0.00 MB are scanning", "  1 C:\\APPS\\DEMO.EXE,68",
                                  "1 File(s) Searched 1 instance(s) found in 1 File(s)",
                                  "               0 instance(s) modified in 0 File(s)"}));
}

TEST_F(FixRunTest, ThreeInstancesInOneFileGiveOneBackupOfTheOriginal) {
  const std::vector<std::size_t> at{100, 1500, 2900};
  const std::string original = Program("APPS/A.EXE", 3000, at);
  host.fixAnswers = {TFixAnswer::Yes, TFixAnswer::Yes, TFixAnswer::Yes};
  ASSERT_EQ(Fix(), "");
  EXPECT_EQ(Read("APPS/A.EXE"), Fixed(original, at));
  EXPECT_EQ(Read("APPS/A._20"), original);
  EXPECT_FALSE(Exists("APPS/A._21"));
  EXPECT_EQ(std::count_if(host.messages.begin(), host.messages.end(),
                          [](const std::string& line) { return line.starts_with("Backup file"); }),
            1);
  EXPECT_EQ(host.questions.size(), 3u);
}

TEST_F(FixRunTest, EachRunBacksUpToTheNextFreeName) {
  const std::string original = Program("APPS/PROG.EXE", 500, {200});
  for (const char* backup : {"APPS/PROG._20", "APPS/PROG._21"}) {
    File("APPS/PROG.EXE", original);  // the program as it was, e.g. reinstalled
    host.fixAnswers = {TFixAnswer::YesAll};
    ASSERT_EQ(Fix(), "");
    EXPECT_EQ(Read(backup), original);
    EXPECT_EQ(Read("APPS/PROG.EXE"), Fixed(original, {200}));
  }
}

TEST_F(FixRunTest, AnswersHoldPerInstanceOrForTheRestOfTheRun) {
  struct TCase {
    const char* name;
    std::vector<TFixAnswer> answers;
    std::size_t questions;
    std::vector<bool> fixedInstances;  // A at 100, A at 1500, B at 300
  } cases[] = {
      {"yes all at the first", {TFixAnswer::YesAll}, 1, {true, true, true}},
      {"no all at the first", {TFixAnswer::NoAll}, 1, {false, false, false}},
      {"yes, then no all", {TFixAnswer::Yes, TFixAnswer::NoAll}, 2, {true, false, false}},
      {"no, yes all", {TFixAnswer::No, TFixAnswer::YesAll}, 2, {false, true, true}},
      {"yes, closed, no", {TFixAnswer::Yes, TFixAnswer::Closed, TFixAnswer::No}, 3, {true, false, false}},
      {"no terminal: every box closed", {}, 3, {false, false, false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(HostPath("APPS"));
    fs::remove(HostPath("TOLVANE/RVXFind.Log"));
    const std::string a = Program("APPS/A.EXE", 2000, {100, 1500});
    const std::string b = Program("APPS/B.EXE", 400, {300});
    host.questions.clear();
    host.fixAnswers.assign(c.answers.begin(), c.answers.end());
    ASSERT_EQ(Fix(), "");

    std::vector<std::size_t> fixedA;
    if (c.fixedInstances[0]) fixedA.push_back(100);
    if (c.fixedInstances[1]) fixedA.push_back(1500);
    EXPECT_EQ(Read("APPS/A.EXE"), Fixed(a, fixedA));
    EXPECT_EQ(Read("APPS/B.EXE"), c.fixedInstances[2] ? Fixed(b, {300}) : b);
    EXPECT_EQ(Exists("APPS/A._20"), !fixedA.empty());
    EXPECT_EQ(Exists("APPS/B._20"), c.fixedInstances[2]);
    EXPECT_EQ(host.questions.size(), c.questions);
    // Every instance is logged, fixed or not; only a fixed one has its bytes after the fix.
    const std::string log = LogText();
    std::size_t entries = 0, replaced = 0;
    for (std::size_t at = log.find("Find In "); at != std::string::npos; at = log.find("Find In ", at + 1)) ++entries;
    for (std::size_t at = log.find("Repl With "); at != std::string::npos; at = log.find("Repl With ", at + 1))
      ++replaced;
    EXPECT_EQ(entries, 3u);
    EXPECT_EQ(replaced, static_cast<std::size_t>(std::count(c.fixedInstances.begin(), c.fixedInstances.end(), true)));
  }
}

TEST_F(FixRunTest, ReadOnlyFileIsFixedAndReadOnlyAgainWithItsTime) {
  const std::string original = Program("APPS/RO.EXE", 600, {50, 400}, 0444);
  host.fixAnswers = {TFixAnswer::YesAll};
  ASSERT_EQ(Fix(), "");
  EXPECT_EQ(Read("APPS/RO.EXE"), Fixed(original, {50, 400}));
  ExpectModeAndTime("APPS/RO.EXE", 0444);
  ExpectModeAndTime("APPS/RO._20", 0444);
  EXPECT_EQ(Read("APPS/RO._20"), original);
}

TEST_F(FixRunTest, AFailedWriteEndsTheRunAndKeepsTheEarlierFixes) {
  state.BackUpIf = false;
  const std::string a = Program("APPS/A.EXE", 300, {100});
  const std::string b = Program("APPS/B.EXE", 300, {100}, 0444);
  host.fixAnswers = {TFixAnswer::YesAll};
  // Writes of the run: A's note of mode and time, A's log entry (one write), A's fix, then B's
  // note, B's entry and B's fix.
  dos::InjectFault(dos::TFaultOp::Write, 6, ENOSPC);

  EXPECT_EQ(Fix(), "File C:\\APPS\\B.EXE write error. Search has been canceled.");

  EXPECT_EQ(Read("APPS/A.EXE"), Fixed(a, {100}));
  EXPECT_EQ(Read("APPS/B.EXE"), b);
  ExpectModeAndTime("APPS/A.EXE", 0644);
  ExpectModeAndTime("APPS/B.EXE", 0444);
  // A's entry stays in the log; B's instance is not logged.
  const std::string log = LogText();
  EXPECT_NE(log.find("Find In C:\\APPS\\A.EXE at 68, (REC1)"), std::string::npos);
  EXPECT_NE(log.find("Repl With "), std::string::npos);
  EXPECT_EQ(log.find("B.EXE"), std::string::npos);
  EXPECT_EQ(host.messages.back(), "               1 instance(s) modified in 1 File(s)");
  EXPECT_TRUE(host.results.empty());
  EXPECT_FALSE(state.Busy);
}

}  // namespace
}  // namespace tolvane
