// Scan, Deep Scan and Fix end to end through the command handler: the pane's lines in order,
// the log's bytes, the log question, Stop, errors, and the clean-up on every path.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/FastScan.h"
#include "engine/ScanFixture.h"
#include "text/Errors.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Dump;
using test::kMatch;
using Lines = std::vector<std::string>;

// The pane's first line for a default Scan. The fixture sets EditDir but no file name, and the
// command line shows that as the mask *.* under the directory.
constexpr const char* kScanLine = "Search Y2K without Fix in files \"C:\\APP\\*.*\"";
// One signature row, AA BB, and one pattern named WIDE whose second row equals its first. The
// third byte is a wildcard, so AA BB 07 in the Deep Scan test matches.
const std::string kSearchPatterns = "@ S9\r\nAA BB\r\n# WIDE\r\nAA BB ??\r\nAA BB ??\r\n";

// Fixture for whole commands. The pane's lines, questions, status lines and results collect in
// host, while log, batch file and targets are real files on the test drive, so a test can compare
// what was shown with what was written.
class SearchRunTest : public test::ScanDrive {
 protected:
  // The base class has to run first, because File writes to the drive it prepares. EditDir is set
  // after SetDefaults, so the defaults cannot replace it.
  void SetUp() override {
    ScanDrive::SetUp();
    SetDefaults(state);
    state.EditDir = "C:\\APP";
    File("TOLVANE/Pattern.RVX", test::kPatterns);
    // A.EXE has one hit at 10, SUB\B.DLL two, README.TXT one that is not searched.
    a = Bytes(3000, {{10, kMatch}});
    // A reported position is where the logged window starts, 32 bytes before the match and not
    // below 0: the match at 100 gives 68, 1100 gives 1068, and the one at 10 in A.EXE gives 0.
    b = Bytes(1200, {{100, kMatch}, {1100, kMatch}});
    File("APP/A.EXE", a);
    File("APP/README.TXT", a);
    File("APP/SUB/B.DLL", b);
  }
  // Passes an empty target list, so the command takes its target from EditDir and EditFile in
  // state. A test that needs several targets calls RunSearchCommand itself.
  void Run(TSearchCommand command, const TRunOptions& options = {}) { RunSearchCommand(state, command, {}, options); }
  std::string LogText() const { return drive.Read("TOLVANE/RVXFind.Log"); }
  bool HasLog() const { return fs::exists(HostPath("TOLVANE/RVXFind.Log")); }
  // What has to hold after a command, however it ended: the busy flag is down, no search object is
  // left, and neither the log nor the batch file is still open. Tests call it after normal ends,
  // Stop and exceptions alike.
  void ExpectIdle() const {
    EXPECT_FALSE(state.Busy);
    EXPECT_EQ(state.Seek, nullptr);
    EXPECT_EQ(LogSlot.Handle, dos::kNoHandle);
    EXPECT_EQ(BatchSlot.Handle, dos::kNoHandle);
  }
  // The log text one Scan of the fixture's files should add. It is built from a and b in memory,
  // so it holds only for a test that leaves A.EXE and B.DLL as SetUp wrote them.
  std::string ScanEntries() const {
    return Entry("C:\\APP\\A.EXE", 0, "F_1", Dump(a, 0, 80)) +
           Entry("C:\\APP\\SUB\\B.DLL", 68, "F_1", Dump(b, 68, 80)) +
           Entry("C:\\APP\\SUB\\B.DLL", 1068, "F_1", Dump(b, 1068, 80));
  }

  TMainState state;
  std::string a;
  std::string b;
};

// Two files are counted because README.TXT is left out, although it holds the same bytes as A.EXE.
// Their sizes give 2 + 1 whole kilobytes, which is 0.003 MB and prints as 0.00.
TEST_F(SearchRunTest, ScanShowsEveryLineInOrderAndLogsEveryInstance) {
  Run(TSearchCommand::Scan);
  const Lines pane{kScanLine,
                   "Count 2 file(s),0.00 MB are scanning",
                   "  1 C:\\APP\\A.EXE,0",
                   "  2 C:\\APP\\SUB\\B.DLL,68",
                   "  3 C:\\APP\\SUB\\B.DLL,1068",
                   "2 File(s) Searched 3 instance(s) found in 2 File(s)",
                   "               0 instance(s) modified in 0 File(s)"};
  EXPECT_EQ(host.messages, pane);
  // The result is handed over once, and it equals the complete pane, summary lines included.
  EXPECT_EQ(host.results, std::vector<Lines>{pane});
  EXPECT_EQ(LogText(), ScanEntries());
  EXPECT_TRUE(host.questions.empty());
  // A Scan must not create the batch file; that belongs to Fix runs.
  EXPECT_FALSE(fs::exists(HostPath("TOLVANE/COPYFILE.BAT")));
  EXPECT_EQ(Read("APP/A.EXE"), a);
  EXPECT_EQ(Read("APP/SUB/B.DLL"), b);
  EXPECT_NE(std::find(host.status.begin(), host.status.end(), "Creating Patterns ..."), host.status.end());
  ExpectIdle();
}

// The pane starts over with each run, so it holds 7 lines and not 14, while the log grows. With
// the default settings the log is added to without a question.
TEST_F(SearchRunTest, ASecondRunAppendsToTheLogAndStartsWithAnEmptyPane) {
  Run(TSearchCommand::Scan);
  Run(TSearchCommand::Scan);
  EXPECT_EQ(host.messages.front(), kScanLine);
  EXPECT_EQ(host.messages.size(), 7u);
  EXPECT_EQ(LogText(), ScanEntries() + ScanEntries());
}

TEST_F(SearchRunTest, TheCountLineShowsMegabytesWithTwoDecimals) {
  // The fixture's own files have to go, or the count would be 4. BIG.EXE is 1536 KB, and 1536 /
  // 1024 gives 1.50; the 1000 bytes of X.EXE are less than one whole kilobyte and add nothing.
  fs::remove_all(HostPath("APP"));
  FileOfSize("APP/BIG.EXE", 1536 * 1024);
  FileOfSize("APP/X.EXE", 1000);
  Run(TSearchCommand::Scan);
  EXPECT_EQ(host.messages.at(1), "Count 2 file(s),1.50 MB are scanning");
}

// README.TXT becomes instance 2, ahead of B.DLL, because the files of a directory are searched
// before its subdirectories.
TEST_F(SearchRunTest, AllFilesSearchesEveryExtension) {
  state.OnlyExecIf = false;
  Run(TSearchCommand::Scan);
  EXPECT_EQ(host.messages.at(1), "Count 3 file(s),0.00 MB are scanning");
  EXPECT_EQ(host.messages.at(3), "  2 C:\\APP\\README.TXT,0");
}

// A directory that does not exist is no error. The run goes through to its summary and still hands
// over a result.
TEST_F(SearchRunTest, ATargetThatSelectsNothingReportsZeros) {
  state.EditDir = "C:\\NOWHERE";
  Run(TSearchCommand::Scan);
  EXPECT_EQ(host.messages,
            (Lines{"Search Y2K without Fix in files \"C:\\NOWHERE\\*.*\"", "Count 0 file(s),0.00 MB are scanning",
                   "0 File(s) Searched 0 instance(s) found in 0 File(s)",
                   "               0 instance(s) modified in 0 File(s)"}));
  EXPECT_EQ(host.results.size(), 1u);
  EXPECT_EQ(LogText(), "");  // a run that finds nothing leaves an empty log
}

TEST_F(SearchRunTest, DeepScanLoadsTheSearchPatternFile) {
  File("TOLVANE/Search.RVX", kSearchPatterns);
  // The match at 40 is reported as 40 - 32 = 8. A.EXE is searched as well but has no AA BB, hence
  // 2 files searched and 1 with an instance.
  File("APP/SUB/B.DLL", Bytes(100, {{40, "\xAA\xBB\x07"}}));
  Run(TSearchCommand::DeepScan);
  EXPECT_EQ(host.messages.front(), "Wide Search Y2K in files \"C:\\APP\\*.*\"");
  EXPECT_EQ(host.messages.at(2), "  1 C:\\APP\\SUB\\B.DLL,8");
  EXPECT_EQ(host.messages.at(3), "2 File(s) Searched 1 instance(s) found in 1 File(s)");
  // Only the head line is compared: path, window position and the pattern's name in parentheses.
  EXPECT_EQ(LogText().substr(0, LogText().find("\r\n")), "Find In C:\\APP\\SUB\\B.DLL at 8, (WIDE)");
}

// Fixes the order of a run: command line, count, patterns, then the log. A failure at the third
// step therefore leaves two pane lines, no summary, no result and no log file.
TEST_F(SearchRunTest, AMissingPatternFileEndsTheRunBeforeTheLogIsOpened) {
  try {
    Run(TSearchCommand::DeepScan);
    FAIL() << "no error";
  } catch (const TUserException& e) {
    EXPECT_EQ(e.Message(), "Error! Pattern File \"C:\\TOLVANE\\Search.RVX\" was not found.");
  }
  EXPECT_EQ(host.messages,
            (Lines{"Wide Search Y2K in files \"C:\\APP\\*.*\"", "Count 2 file(s),0.00 MB are scanning"}));
  EXPECT_TRUE(host.results.empty());
  EXPECT_FALSE(HasLog());
  ExpectIdle();
}

TEST_F(SearchRunTest, TheLogQuestionIsAskedOnlyWhenThereIsALogToOverwrite) {
  // With the option on but no log on disk there is nothing to lose, so no question comes. The
  // second run has a log but the option off, and adds to it silently.
  state.OverWriteRecFileIf = true;
  Run(TSearchCommand::Scan);
  EXPECT_TRUE(host.questions.empty());
  state.OverWriteRecFileIf = false;
  Run(TSearchCommand::Scan);
  EXPECT_TRUE(host.questions.empty());
  EXPECT_EQ(LogText(), ScanEntries() + ScanEntries());
}

TEST_F(SearchRunTest, TheLogQuestionsThreeAnswers) {
  const std::string old = "Find In C:\\OLD.EXE at 0, (F_1)\r\n00 \r\n\r\n";
  struct Case {
    TMsgButton answer;
    std::string log;
    bool result;
  };
  // Yes leaves just the new entries, No puts them after the old one, and Cancel leaves the old log
  // as it was and yields no result.
  for (const Case& c : {Case{TMsgButton::Yes, ScanEntries(), true}, Case{TMsgButton::No, old + ScanEntries(), true},
                        Case{TMsgButton::Cancel, old, false}}) {
    // Each round needs the old log back, since the round before changed it. Questions and results
    // are cleared by hand so that each round is judged by its own.
    File("TOLVANE/RVXFind.Log", old);
    state.OverWriteRecFileIf = true;
    host.questions.clear();
    host.results.clear();
    host.boxAnswers = {c.answer};
    // Cancel leaves the command through EAbort, which reaches the caller. The question comes after
    // counting, so two lines are in the pane by then.
    if (c.answer == TMsgButton::Cancel) {
      EXPECT_THROW(Run(TSearchCommand::Scan), EAbort);
      EXPECT_EQ(host.messages.size(), 2u);  // the command line and the count line
    } else {
      Run(TSearchCommand::Scan);
    }
    EXPECT_EQ(host.questions,
              Lines{"Warning: If you overwrite log file ,you CAN NOT restore previous repairs. Would you like to "
                    "continue?\nYes deletes the old log; No (the default) keeps it and adds to it; Cancel ends the "
                    "command."});
    EXPECT_EQ(LogText(), c.log);
    EXPECT_EQ(host.results.size(), c.result ? 1u : 0u);
    ExpectIdle();
  }
}

TEST_F(SearchRunTest, StopDuringTheCountEndsTheCommandThere) {
  // The first event point lies in the counting pass. Stop there returns normally, without an
  // exception, and skips everything that follows: patterns, log, summary and result.
  host.stopAt = 1;
  Run(TSearchCommand::Scan);
  EXPECT_EQ(host.messages, (Lines{kScanLine, "*** User stopped ***"}));
  EXPECT_EQ(std::find(host.status.begin(), host.status.end(), "Creating Patterns ..."), host.status.end());
  EXPECT_TRUE(host.results.empty());
  EXPECT_FALSE(HasLog());
  ExpectIdle();
}

TEST_F(SearchRunTest, StopDuringTheWalkFinishesTheRunWithWhatWasScanned) {
  // B.DLL is made longer so that its matches fall in different blocks. The one at 100 is found in
  // the first block and reported as 68; the one at 2000 lies beyond the Stop and must not appear.
  File("APP/SUB/B.DLL", Bytes(3000, {{100, kMatch}, {2000, kMatch}}));
  File("APP/SUB/C.EXE", a);
  host.stopAfterStatus = "File C:\\APP\\SUB\\B.DLL 0 / 3000, 0% finished";
  // Stop lands between two blocks of B.DLL: the block loop shows a status line for every block.
  Run(TSearchCommand::Scan, {.ScanMethod = TScanMethod::Blocks});
  // Three files were counted but two searched, since C.EXE comes after the Stop. Each file has 2
  // whole kilobytes, and 6 / 1024 = 0.0059 rounds to 0.01 MB.
  const Lines pane{kScanLine,
                   "Count 3 file(s),0.01 MB are scanning",
                   "  1 C:\\APP\\A.EXE,0",
                   "  2 C:\\APP\\SUB\\B.DLL,68",
                   "*** User stopped ***",
                   "2 File(s) Searched 2 instance(s) found in 2 File(s)",
                   "               0 instance(s) modified in 0 File(s)"};
  EXPECT_EQ(host.messages, pane);
  // Unlike a Stop during the count, a Stop during the walk still gives a result, with the stop
  // line in it.
  EXPECT_EQ(host.results, std::vector<Lines>{pane});
  ExpectIdle();
}

TEST_F(SearchRunTest, StopDuringOneTargetWalksNoLaterTarget) {
  // Each walk clears a Stop left from before; one given during the run ends the targets too.
  File("APP/SUB/B.DLL", Bytes(3000, {{100, kMatch}, {2000, kMatch}}));
  host.stopAfterStatus = "File C:\\APP\\SUB\\B.DLL 0 / 3000, 0% finished";
  // Each target gets its own command line, but one count line and one summary cover both. A.EXE is
  // counted, yet must not be searched once Stop came in the first target.
  RunSearchCommand(state, TSearchCommand::Scan, {"C:\\APP\\SUB\\*.*", "C:\\APP\\A.EXE"},
                   {.ScanMethod = TScanMethod::Blocks});
  const Lines pane{"Search Y2K without Fix in files \"C:\\APP\\SUB\\*.*\"",
                   "Search Y2K without Fix in files \"C:\\APP\\A.EXE\"",
                   "Count 2 file(s),0.00 MB are scanning",
                   "  1 C:\\APP\\SUB\\B.DLL,68",
                   "*** User stopped ***",
                   "1 File(s) Searched 1 instance(s) found in 1 File(s)",
                   "               0 instance(s) modified in 0 File(s)"};
  EXPECT_EQ(host.messages, pane);
  EXPECT_EQ(host.results, std::vector<Lines>{pane});
  ExpectIdle();
}

TEST_F(SearchRunTest, AnErrorWhileWalkingStillAddsTheSummaryAndClosesTheLog) {
  File("TOLVANE/RVXFind.Log", "");  // opened, not created: the first write is the head line
  // The disk is full at the first write to the log. The instance's pane line is added before its
  // log entry is written, so it is already shown and counted when the error comes.
  dos::InjectFault(dos::TFaultOp::Write, 1, ENOSPC);
  try {
    Run(TSearchCommand::Scan);
    FAIL() << "no error";
  } catch (const TUserException& e) {
    EXPECT_EQ(e.Message(), "Log File C:\\TOLVANE\\RVXFind.Log write error");
  }
  // The summary is added on the way out and counts A.EXE as searched, although the error struck
  // while that file was being handled. No result is handed over.
  EXPECT_EQ(host.messages, (Lines{kScanLine, "Count 2 file(s),0.00 MB are scanning", "  1 C:\\APP\\A.EXE,0",
                                  "1 File(s) Searched 1 instance(s) found in 1 File(s)",
                                  "               0 instance(s) modified in 0 File(s)"}));
  EXPECT_TRUE(host.results.empty());
  ExpectIdle();
}

TEST_F(SearchRunTest, ABusyProgramStartsNoSecondRun) {
  // Stands for a command that is still running. The second call has to return at once and leave
  // Busy set, because the flag belongs to the first run.
  state.Busy = true;
  Run(TSearchCommand::Scan);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(HasLog());
  EXPECT_TRUE(state.Busy);
}

TEST_F(SearchRunTest, AFixRunFixesInPlaceAndLogsTheBytesAfterTheFix) {
  state.BackUpIf = false;
  // One answer is enough: YesAll holds for the instances that follow, so all three are modified
  // without another question.
  host.fixAnswers = {TFixAnswer::YesAll};
  Run(TSearchCommand::Fix);
  EXPECT_EQ(host.messages,
            (Lines{"Search & Fix Y2k In files \"C:\\APP\\*.*\"", "Count 2 file(s),0.00 MB are scanning",
                   "  1 C:\\APP\\A.EXE,   0 Modified", "  2 C:\\APP\\SUB\\B.DLL,  68 Modified",
                   "  3 C:\\APP\\SUB\\B.DLL,1068 Modified", "2 File(s) Searched 3 instance(s) found in 2 File(s)",
                   "               3 instance(s) modified in 2 File(s)"}));
  // The fix replaces the four bytes at 10; the rest of the file must stay as it was.
  const std::string fixedA = Bytes(3000, {{10, "\x12\x3C\x5B\x01"}});
  EXPECT_EQ(Read("APP/A.EXE"), fixedA);
  // The entry shows the window twice. The first dump has the bytes as found, 80 of them; the
  // second, after the fix, ends with the last replaced byte, so it is 10 + 4 = 14 bytes long.
  const std::string firstEntry = "Find In C:\\APP\\A.EXE at 0, (F_1)\r\n" + Dump(a, 0, 80) + "\r\nRepl With \r\n" +
                                 Dump(fixedA, 0, 14) + "\r\n\r\n";
  EXPECT_EQ(LogText().substr(0, firstEntry.size()), firstEntry);
  // A Fix run opens COPYFILE.BAT but writes no line when nothing went through a copy.
  EXPECT_EQ(Read("TOLVANE/COPYFILE.BAT"), "");
  ExpectIdle();
}

TEST_F(SearchRunTest, AFileFixedThroughACopyEndsWithTheDeferredCopyNotice) {
  state.BackUpIf = false;
  state.EditDir = "C:\\APP";
  // Narrows the run to one file, which keeps the number of opens before the injected fault fixed.
  state.EditFile = "A.EXE";
  // The line from an earlier run must survive, with the new one added below it. The file's
  // presence also accounts for one of the opens counted for the fault.
  File("TOLVANE/COPYFILE.BAT", "COPY C:\\OLD.~20 C:\\OLD.EXE\r\n");
  // Two questions are answered: whether to fix the instance, and then what to do about a file that
  // cannot be opened for writing. Modify sends the fix into a copy.
  host.fixAnswers = {TFixAnswer::YesAll};
  host.modAnswers = {TModAnswer::Modify};
  // The pattern file, the existing batch file, the scan's own open, then the open for writing:
  // the file is in use.
  dos::InjectFault(dos::TFaultOp::Open, 4, ETXTBSY);
  Run(TSearchCommand::Fix);
  const std::string notice = "Undirectly modify used,please run \"C:\\TOLVANE\\COPYFILE.BAT\"";
  EXPECT_EQ(host.messages,
            (Lines{"Search & Fix Y2k In files \"C:\\APP\\A.EXE\"", "Count 1 file(s),0.00 MB are scanning",
                   "copy file \"C:\\APP\\A.EXE\" to \"C:\\APP\\A.~20\"", "  1 C:\\APP\\A.~20,   0 Modified",
                   "1 File(s) Searched 1 instance(s) found in 1 File(s)",
                   "               1 instance(s) modified in 1 File(s)", notice}));
  // The notice is not just a pane line: the user has to confirm it, and it is the last question of
  // the run.
  EXPECT_EQ(host.questions.back(), "Confirm: " + notice);
  EXPECT_EQ(Read("TOLVANE/COPYFILE.BAT"), "COPY C:\\OLD.~20 C:\\OLD.EXE\r\nCOPY C:\\APP\\A.~20 C:\\APP\\A.EXE\r\n");
  // The original keeps its old bytes and the copy holds the fix. The change reaches A.EXE only
  // when the batch file's COPY line is run.
  EXPECT_EQ(Read("APP/A.EXE"), a);
  EXPECT_EQ(Read("APP/A.~20"), Bytes(3000, {{10, "\x12\x3C\x5B\x01"}}));
  EXPECT_EQ(host.results.size(), 1u);
  ExpectIdle();
}

// The notice depends on copies made in this run. A batch file with an old line in it is not
// enough, and that line must be kept.
TEST_F(SearchRunTest, AFixRunWithoutCopiesGivesNoNoticeWhateverTheBatchFileHolds) {
  File("TOLVANE/COPYFILE.BAT", "COPY C:\\OLD.~20 C:\\OLD.EXE\r\n");
  host.fixAnswers = {TFixAnswer::NoAll};
  Run(TSearchCommand::Fix);
  EXPECT_EQ(host.messages.back(), "               0 instance(s) modified in 0 File(s)");
  EXPECT_EQ(Read("TOLVANE/COPYFILE.BAT"), "COPY C:\\OLD.~20 C:\\OLD.EXE\r\n");
  EXPECT_EQ(Read("APP/A.EXE"), a);
  EXPECT_EQ(LogText(), ScanEntries());  // declined instances are logged without a replacement
}

}  // namespace
}  // namespace tolvane
