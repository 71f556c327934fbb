// The terminal host: pane lines, the progress line, questions, policies and Ctrl-C.
#include <gtest/gtest.h>

#include <cstdio>

#include "cli/CommandHost.h"
#include "cli/TerminalHost.h"
#include "host/Feedback.h"
#include "support/StreamText.h"

namespace tolvane::test {
namespace {

using namespace tolvane::cli;

// Drives TTerminalHost and TCommandHost inside the test process, over three temporary files that
// stand in for standard output, standard error and the terminal's input. A test first puts the
// answers in place through Streams, builds a host on the struct it returns, calls the host, and
// then reads out or err back with Contents. Questions are written to err as well, because ttyOut
// is the same stream. StopFlag and the interrupt request belong to the process and not to a host,
// so they are reset before and after each test; otherwise one test's Ctrl-C would stop the next.
class TerminalHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StopFlag = false;
    TTerminalHost::ClearInterrupt();
  }
  void TearDown() override {
    StopFlag = false;
    TTerminalHost::ClearInterrupt();
    // Hosts are locals of the test bodies and are gone by now, so none is left with a pointer to a
    // closed stream. A test that opens a further stream closes it itself.
    for (std::FILE* f : {out, err, tty}) std::fclose(f);
  }
  // A terminal that answers with these lines.
  TTerminalStreams Streams(const std::string& answers, bool withTerminal = true) {
    std::fputs(answers.c_str(), tty);
    // Back to the first answer. C also demands a repositioning between writing and reading the
    // same stream. Once the answers are used up the host meets end of file.
    std::rewind(tty);
    TTerminalStreams streams;
    streams.out = out;
    streams.err = err;
    // Null in both terminal streams is how a host learns that nobody can answer; the answers are
    // still in tty, but the host has no way to them.
    streams.ttyIn = withTerminal ? tty : nullptr;
    streams.ttyOut = withTerminal ? err : nullptr;
    return streams;
  }
  // GoogleTest builds a new fixture object for each test, so these initialisers give each one
  // empty files, which vanish when closed.
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::FILE* tty = std::tmpfile();
};

TEST_F(TerminalHostTest, PaneLinesGoToStandardOutputAsTheyAre) {
  TTerminalHost host(Streams(""));
  host.AppendMessage("Search fix C:\\DEMO\\*.*");
  host.AppendMessage("");
  host.AppendMessage("bytes \xE9\xFF kept");
  // progressLine was not switched on, so neither this nor FinishStatus may leave a byte in err.
  host.SetStatus("not shown: standard error is no terminal");
  host.FinishStatus();
  EXPECT_EQ(Contents(out), "Search fix C:\\DEMO\\*.*\n\nbytes \xE9\xFF kept\n");
  EXPECT_EQ(Contents(err), "");
}

TEST_F(TerminalHostTest, TheProgressLineIsDrawnRateLimitedAndClearedAroundPaneLines) {
  auto streams = Streams("");
  streams.progressLine = true;
  streams.width = 20;
  TTerminalHost host(streams);
  // The first draw goes out at once and starts the rate limit that swallows the SetStatus after
  // it. AppendMessage then erases the bar before its line, and FinishStatus finds nothing left to
  // erase, so err holds one draw and one erase.
  host.SetGauge(42);
  host.SetStatus("skipped: drawn too soon after the bar");
  host.AppendMessage("line");
  host.FinishStatus();
  EXPECT_EQ(Contents(err), "\r[ 42%] \033[K\r\033[K");
  EXPECT_EQ(Contents(out), "line\n");

  std::FILE* wide = std::tmpfile();
  streams.err = wide;
  // A new host has no earlier draw to be limited by and its gauge starts at 0. With a width of 20
  // the line may take 19 columns: 7 for "[  0%] " and 12 for the path, which is cut after "LO".
  TTerminalHost cut(streams);
  cut.SetStatus("C:\\A\\VERY\\LONG\\PATH\\NAME.EXE");
  cut.FinishStatus();
  EXPECT_EQ(Contents(wide), "\r[  0%] C:\\A\\VERY\\LO\033[K\r\033[K");  // 19 columns
  std::fclose(wide);
}

TEST_F(TerminalHostTest, WithoutEscapesTheProgressLineIsErasedWithBlanks) {
  auto streams = Streams("");
  streams.progressLine = true;
  streams.escapes = false;  // NO_COLOR
  TTerminalHost host(streams);
  host.SetStatus("File C:\\A.EXE");
  host.AppendMessage("line");
  // The erase must cover what was drawn: 7 columns of gauge and 13 of "File C:\A.EXE" make 20
  // blanks. The second carriage return brings the cursor back to the start of the line.
  EXPECT_EQ(Contents(err), "\r[  0%] File C:\\A.EXE\r" + std::string(20, ' ') + "\r");
  EXPECT_EQ(Contents(out), "line\n");
}

TEST_F(TerminalHostTest, WithoutATerminalQuestionsAreAnsweredAsClosed) {
  TTerminalHost host(Streams("y\n", false));
  EXPECT_EQ(host.AskFix("Fix it?"), TFixAnswer::Closed);
  EXPECT_EQ(host.AskIndirect("file \"C:\\X.EXE\" "), TModAnswer::Closed);
  // Closed has no button of its own in a message box; it comes back as Cancel, here and in the
  // retry box below.
  EXPECT_EQ(host.MessageBox(TQuestionId::LogQuestion, TMsgKind::Warning, "Continue?",
                            TMsgButton::Yes | TMsgButton::No | TMsgButton::Cancel),
            TMsgButton::Cancel);
  EXPECT_EQ(host.MessageBox(TQuestionId::RestoreWarning, TMsgKind::Error, "Retry?",
                            TMsgButton::Cancel | TMsgButton::Retry | TMsgButton::Ignore),
            TMsgButton::Cancel);
  // The question is still shown, with a note on why it was not answered, but on standard error, so
  // that standard output holds nothing but pane lines.
  EXPECT_NE(Contents(err).find("Fix it?\n(no terminal to answer on"), std::string::npos);
  EXPECT_EQ(Contents(out), "");
}

TEST_F(TerminalHostTest, TheTerminalIsAskedUntilAnAnswerFits) {
  // The first question uses up "maybe", the empty line and "A"; "no all", "i" and "r" go to the
  // next three, and the last one meets end of file. Letters fit in either case, and whole words
  // fit too.
  TTerminalHost host(Streams("maybe\n\nA\nno all\ni\nr\n"));
  EXPECT_EQ(host.AskFix("Problem found in file C:\\X.EXE at position 10,Do you want to fix it now?"),
            TFixAnswer::YesAll);
  // Asked again although the answer before was YesAll: the host does not remember an "all" answer,
  // so carrying it over to later files is up to the caller.
  EXPECT_EQ(host.AskFix("again?"), TFixAnswer::NoAll);
  EXPECT_EQ(host.AskIndirect("file \"C:\\X.EXE\" "), TModAnswer::Modify);
  EXPECT_EQ(host.MessageBox(TQuestionId::RestoreWarning, TMsgKind::Error, "Undo?",
                            TMsgButton::Cancel | TMsgButton::Retry | TMsgButton::Ignore),
            TMsgButton::Retry);
  EXPECT_EQ(host.AskFix("at the end of input"), TFixAnswer::Closed);
  const std::string asked = Contents(err);
  EXPECT_NE(asked.find("[Y]es, [N]o, Yes [a]ll, N[o] All? "), std::string::npos) << asked;
  EXPECT_NE(asked.find("Error: Undo?\n[C]ancel, [R]etry, [I]gnore? "), std::string::npos) << asked;
  // "maybe" and the empty answer that follows it are each told what fits before the question
  // comes again.
  const std::string hint = "Please answer with the letter in brackets or the whole word (Y, N, a or o).\n";
  const auto first = asked.find(hint);
  // Has to be an ASSERT: with first at npos, the sum in the next search would wrap round to a
  // small offset and the search would mean nothing.
  ASSERT_NE(first, std::string::npos) << asked;
  EXPECT_NE(asked.find(hint, first + hint.size()), std::string::npos) << asked;
}

TEST_F(TerminalHostTest, EnterTakesTheBoxsDefaultButtonAndOnlyThat) {
  // The first empty line takes the log question's default, No. The second meets a box without a
  // default and is refused, so that box reads on to "r".
  TTerminalHost host(Streams("\n\nr\n"));
  const TMsgButtons yesNoCancel = TMsgButton::Yes | TMsgButton::No | TMsgButton::Cancel;
  EXPECT_EQ(host.MessageBox(TQuestionId::LogQuestion, TMsgKind::Warning, "Delete the log?", yesNoCancel),
            TMsgButton::No);
  // Without a default an empty answer is asked again.
  EXPECT_EQ(host.MessageBox(TQuestionId::BackupWarning, TMsgKind::Warning, "Again?",
                            TMsgButton::Cancel | TMsgButton::Retry | TMsgButton::Ignore),
            TMsgButton::Retry);
  const std::string asked = Contents(err);
  EXPECT_NE(asked.find("Warning: Delete the log?\n[Y]es, [N]o (Enter), [C]ancel? "), std::string::npos) << asked;
}

TEST_F(TerminalHostTest, PoliciesAnswerWithoutAsking) {
  // The waiting "y" lines would turn a question asked by mistake into a Yes, which differs from
  // nearly all the answers expected below.
  TTerminalHost host(Streams("y\ny\ny\ny\n"));
  const TMsgButtons yesNoCancel = TMsgButton::Yes | TMsgButton::No | TMsgButton::Cancel;
  const TMsgButtons cancelRetryIgnore = TMsgButton::Cancel | TMsgButton::Retry | TMsgButton::Ignore;
  host.FixPolicy = TFixPolicy::YesAll;
  EXPECT_EQ(host.AskFix("?"), TFixAnswer::YesAll);
  host.FixPolicy = TFixPolicy::NoAll;
  EXPECT_EQ(host.AskFix("?"), TFixAnswer::NoAll);
  const std::pair<TIndirectPolicy, TModAnswer> indirect[] = {{TIndirectPolicy::Modify, TModAnswer::Modify},
                                                             {TIndirectPolicy::Skip, TModAnswer::Skip},
                                                             {TIndirectPolicy::Cancel, TModAnswer::Cancel}};
  for (const auto& [policy, answer] : indirect) {
    host.IndirectPolicy = policy;
    EXPECT_EQ(host.AskIndirect("file "), answer);
  }
  const std::pair<TYesNoPolicy, TMsgButton> yesNo[] = {{TYesNoPolicy::Yes, TMsgButton::Yes},
                                                       {TYesNoPolicy::No, TMsgButton::No},
                                                       {TYesNoPolicy::Cancel, TMsgButton::Cancel}};
  for (const auto& [policy, answer] : yesNo) {
    host.YesNoPolicy = policy;
    EXPECT_EQ(host.MessageBox(TQuestionId::LogQuestion, TMsgKind::Warning, "?", yesNoCancel), answer);
  }
  const std::pair<TRetryPolicy, TMsgButton> retry[] = {{TRetryPolicy::Retry, TMsgButton::Retry},
                                                       {TRetryPolicy::Ignore, TMsgButton::Ignore},
                                                       {TRetryPolicy::Cancel, TMsgButton::Cancel}};
  // The loop above left YesNoPolicy at Cancel, which is also a button of the next box. Back at
  // Ask, it cannot be the source of the answers that RetryPolicy has to give.
  host.YesNoPolicy = TYesNoPolicy::Ask;
  for (const auto& [policy, answer] : retry) {
    host.RetryPolicy = policy;
    EXPECT_EQ(host.MessageBox(TQuestionId::BackupWarning, TMsgKind::Error, "?", cancelRetryIgnore), answer);
  }
  // A policy whose button the box lacks answers as a box closed otherwise.
  host.YesNoPolicy = TYesNoPolicy::No;
  EXPECT_EQ(host.MessageBox(TQuestionId::LogQuestion, TMsgKind::Confirm, "?", TMsgButton::Yes | TMsgButton::Cancel),
            TMsgButton::Cancel);
  // Nothing was asked; the boxes that --indirect and --on-error answered are told with their answer.
  EXPECT_EQ(Contents(err),
            "file is in use and cannot be fixed now; COPYFILE.BAT can put a fixed copy in place later\n"
            "(answered Indirectly Modify by the command's option)\n"
            "file is in use and cannot be fixed now; COPYFILE.BAT can put a fixed copy in place later\n"
            "(answered Skip by the command's option)\n"
            "file is in use and cannot be fixed now; COPYFILE.BAT can put a fixed copy in place later\n"
            "(answered Cancel by the command's option)\n"
            "Error: ?\n(answered Retry by the command's option)\n"
            "Error: ?\n(answered Ignore by the command's option)\n"
            "Error: ?\n(answered Cancel by the command's option)\n");
}

TEST_F(TerminalHostTest, ASingleButtonBoxIsANotice) {
  TTerminalHost host(Streams("", false));
  // TMsgButtons is the set that | builds from several buttons; a lone button needs the cast.
  const auto ok = static_cast<TMsgButtons>(TMsgButton::OK);
  // With one button there is nothing to choose, so OK comes back even without a terminal. The kind
  // picks the stream: Information and Confirm go to standard output, Error to standard error.
  EXPECT_EQ(host.MessageBox(TQuestionId::CopyFileNotice, TMsgKind::Information, "Run it", ok), TMsgButton::OK);
  EXPECT_EQ(host.MessageBox(TQuestionId::CopyFileNotice, TMsgKind::Error, "Broken", ok), TMsgButton::OK);
  // The driver notice says what starting DOS again means here, not to reboot this computer.
  EXPECT_EQ(host.MessageBox(TQuestionId::DriverNotice, TMsgKind::Confirm, "Added,\nreboot", ok), TMsgButton::OK);
  EXPECT_EQ(Contents(out), "Run it\n" + std::string(kDriverNoticeHere) + "\n");
  EXPECT_EQ(Contents(err), "Broken\n");
}

// The command's host knows its boxes by their ids: the COPYFILE.BAT notice that the pane already
// printed is not printed again (other notices are), and --on-error retry gives up on the same
// box after kRetriesByOption tries but counts afresh for another box.
TEST_F(TerminalHostTest, TheCommandHostTellsItsBoxesApartByTheirIds) {
  TTerminalHost terminal(Streams("", false));
  terminal.RetryPolicy = TRetryPolicy::Retry;
  TCommandHost host(terminal, TEchoedNotice::Skip);
  const auto ok = static_cast<TMsgButtons>(TMsgButton::OK);
  host.AppendMessage("run COPYFILE.BAT");
  EXPECT_EQ(host.MessageBox(TQuestionId::CopyFileNotice, TMsgKind::Confirm, "run COPYFILE.BAT", ok), TMsgButton::OK);
  EXPECT_EQ(host.MessageBox(TQuestionId::DriverNotice, TMsgKind::Confirm, "reboot", ok), TMsgButton::OK);
  EXPECT_EQ(Contents(out), "run COPYFILE.BAT\n" + std::string(kDriverNoticeHere) + "\n");

  const TMsgButtons retryBox = TMsgButton::Cancel | TMsgButton::Retry | TMsgButton::Ignore;
  for (int k = 1; k <= kRetriesByOption; ++k)
    EXPECT_EQ(host.MessageBox(TQuestionId::BackupWarning, TMsgKind::Warning, "A", retryBox), TMsgButton::Retry) << k;
  // The terminal's policy is still Retry, so it is the command host that counts and ends the loop;
  // without a limit, a failure that lasts would be retried for ever.
  EXPECT_EQ(host.MessageBox(TQuestionId::BackupWarning, TMsgKind::Warning, "A", retryBox), TMsgButton::Cancel);
  // The same text under another id, then the first id with another text: both get a Retry, so id
  // and text together make out a box.
  EXPECT_EQ(host.MessageBox(TQuestionId::RestoreWarning, TMsgKind::Error, "A", retryBox), TMsgButton::Retry);
  EXPECT_EQ(host.MessageBox(TQuestionId::BackupWarning, TMsgKind::Warning, "B", retryBox), TMsgButton::Retry);
}

TEST_F(TerminalHostTest, AnOutputNobodyTakesStopsTheRunAsCtrlCDoes) {
  // /dev/full refuses every write, as a pipe whose reader has gone does.
  std::FILE* closed = std::fopen("/dev/full", "w");
  ASSERT_NE(closed, nullptr);
  TTerminalStreams streams = Streams("", false);
  streams.out = closed;
  TTerminalHost host(streams);
  THostGuard guard(host);
  // Interrupted is already true after this one call, so the line must reach the device at once;
  // left in the stdio buffer, the failed write would not be noticed yet.
  host.AppendMessage("  1 C:\\DEMO\\A.EXE,  40 Modified");
  EXPECT_TRUE(TTerminalHost::Interrupted());
  // A failed write only records the request, as Ctrl-C does; StopFlag is raised here.
  host.ProcessMessages();
  EXPECT_TRUE(StopFlag.load());
  std::fclose(closed);
}

TEST_F(TerminalHostTest, CtrlCStopsTheRunAtTheNextProcessMessages) {
  TTerminalHost host(Streams("", false));
  THostGuard guard(host);
  host.ProcessMessages();
  EXPECT_FALSE(StopFlag);
  TTerminalHost::RequestInterrupt();
  EXPECT_FALSE(StopFlag) << "the handler itself only sets a flag";
  host.ProcessMessages();
  EXPECT_TRUE(StopFlag);
  host.ProcessMessages();
  // Three calls came after the guard, two of them after the request, yet the message stands once:
  // a call that finds the run already stopped does not repeat it.
  EXPECT_EQ(Contents(out), "*** User stopped ***\n");
  StopFlag = false;  // the next walk starts
  host.ProcessMessages();
  EXPECT_TRUE(StopFlag) << "the request holds for the rest of the run";
}

TEST_F(TerminalHostTest, AfterCtrlCAQuestionIsAnsweredAsClosedWithoutWaiting) {
  TTerminalHost host(Streams("y\n"));
  TTerminalHost::RequestInterrupt();
  EXPECT_EQ(host.AskFix("Fix it?"), TFixAnswer::Closed);
  // Cancel comes back although the box offers just Yes and No, so callers must be ready for a
  // button they did not ask for.
  EXPECT_EQ(host.MessageBox(TQuestionId::LogQuestion, TMsgKind::Warning, "Go on?", TMsgButton::Yes | TMsgButton::No),
            TMsgButton::Cancel);
  TTerminalHost::ClearInterrupt();
  // The "y" is still waiting in tty, which shows that the two calls above returned without
  // reading.
  EXPECT_EQ(host.AskFix("Fix it?"), TFixAnswer::Yes) << "the answer was left unread";
}

}  // namespace
}  // namespace tolvane::test
