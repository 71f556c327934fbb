// The Cancel, Retry and Ignore boxes of Undo: a file that cannot be opened or made writable, and
// a write of the old bytes that fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <string>
#include <vector>

#include "LogText.h"
#include "UndoDrive.h"
#include "text/Errors.h"
#include "undo/OpenForRestore.h"
#include "undo/ReadLog.h"
#include "undo/UndoFiles.h"

namespace tolvane {
namespace {

using test::Bytes;
using test::Entry;
using test::kUndoLog;

using test::kContext;
using test::kFixed;
using test::kOriginal;

// Spells the question out character for character, including the missing blank after the comma,
// because the tests compare whole strings.
std::string CannotRestore(const std::string& path) {
  return "Error: Undo file \"" + path + "\",but it can not be restored. Would you like to continue with undo?";
}

// Both tests that loop rely on the log being read once here: the engine keeps its two records, so
// putting the fixed bytes back into the files is enough to run Undo again.
class QuestionsTest : public test::UndoDrive {
 protected:
  // A.EXE and B.EXE, both fixed at position 16, with their entries in the log.
  void SetUp() override {
    UndoDrive::SetUp();
    for (const char* name : {"A.EXE", "B.EXE"}) File(std::string("APPS/") + name, kFixed);
    // Both dumps start at offset 0 and agree over the context, so the first byte that differs is
    // the one at 16, where the after-dump ends with BB.
    Log(Entry("C:\\APPS\\A.EXE", 0, kOriginal, kContext + "\xBB") +
        Entry("C:\\APPS\\B.EXE", 0, kOriginal, kContext + "\xBB"));
    ReadLog(engine, kUndoLog);
  }
  // Lets a TUserException through, which is how a cancelled or closed box ends the walk.
  void Undo() { UndoFiles(engine, "C:\\APPS\\*.*"); }
};

// One failed open, answered in two ways. Ignore leaves A.EXE fixed and out of the counts, Retry
// opens it again and restores it; B.EXE is restored in both rows.
TEST_F(QuestionsTest, AFileThatCannotBeOpenedIsAskedAbout) {
  struct TCase {
    TMsgButton answer;
    std::string a;  // A.EXE afterwards
    std::vector<std::string> questions;
    std::string summary;
  } cases[] = {
      {TMsgButton::Ignore,
       kFixed,
       {CannotRestore("C:\\APPS\\A.EXE")},
       "2 File(s) searched 1 instance(s) undo in 1 File(s)"},
      {TMsgButton::Retry,
       kOriginal,
       {CannotRestore("C:\\APPS\\A.EXE")},
       "2 File(s) searched 2 instance(s) undo in 2 File(s)"},
  };
  for (const TCase& c : cases) {
    File("APPS/A.EXE", kFixed);
    File("APPS/B.EXE", kFixed);
    host.messages.clear();
    host.questions.clear();
    // Exactly one answer is queued. A second question would find the queue empty, count as a
    // closed box and end the undo with an exception, so neither row can pass by asking twice.
    host.boxAnswers = {c.answer};
    // The fault strikes a single open, so the second try in the Retry row succeeds, and so does
    // B.EXE's open in the Ignore row.
    dos::InjectFault(dos::TFaultOp::Open, 1, EACCES);  // the first open is A.EXE's
    Undo();
    EXPECT_EQ(host.questions, c.questions);
    EXPECT_EQ(Read("APPS/A.EXE"), c.a);
    EXPECT_EQ(Read("APPS/B.EXE"), kOriginal);  // the walk goes on
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back(), c.summary);
    if (c.answer == TMsgButton::Ignore) {
      // A skipped file gets no line of its own, neither as restored nor as already fixed; only the
      // question named it.
      for (const std::string& line : host.messages) EXPECT_EQ(line.find("A.EXE"), std::string::npos) << line;
    }
  }
}

// The undo is not a transaction: A.EXE is already written back when B.EXE fails, and it stays that
// way.
TEST_F(QuestionsTest, CancelOrAClosedBoxEndsTheUndoAndKeepsWhatWasWrittenBack) {
  for (const bool closed : {false, true}) {
    File("APPS/A.EXE", kFixed);
    File("APPS/B.EXE", kFixed);
    host.messages.clear();
    host.boxAnswers.clear();
    // An empty queue stands for a box closed without a button, which has to act like Cancel.
    if (!closed) host.boxAnswers = {TMsgButton::Cancel};
    dos::InjectFault(dos::TFaultOp::Open, 2, EACCES);  // B.EXE's open
    try {
      Undo();
      // ADD_FAILURE does not leave the test as FAIL would, so the files are still checked and the
      // second pass still runs.
      ADD_FAILURE() << "no error";
    } catch (const TUserException& e) {
      EXPECT_EQ(e.Message(), "File C:\\APPS\\B.EXE Can not be restored, Undo will be canceled.");
    }
    EXPECT_EQ(Read("APPS/A.EXE"), kOriginal);
    EXPECT_EQ(Read("APPS/B.EXE"), kFixed);
    ASSERT_FALSE(host.messages.empty());
    // The summary is written even though Undo left by an exception. B.EXE counts as searched,
    // since files are counted whether or not their open succeeds, but not as undone.
    EXPECT_EQ(host.messages.back(), "2 File(s) searched 1 instance(s) undo in 1 File(s)");
  }
}

// Opening for a restore first takes the read-only attribute off, so the path that gives up after a
// failed open has to put it back.
TEST_F(QuestionsTest, AReadOnlyFileSkippedAfterAFailedOpenStaysReadOnly) {
  Stamp("APPS/A.EXE", 0444, {700000000, 5});
  host.boxAnswers = {TMsgButton::Ignore};
  dos::InjectFault(dos::TFaultOp::Open, 1, EIO);
  Undo();
  EXPECT_EQ(host.questions, std::vector<std::string>{CannotRestore("C:\\APPS\\A.EXE")});
  EXPECT_EQ(Stat("APPS/A.EXE").st_mode & 07777, 0444u);
  EXPECT_EQ(Read("APPS/A.EXE"), kFixed);
}

TEST_F(QuestionsTest, AReadOnlyAttributeThatCannotBeChangedIsAskedAbout) {
  // An entry that says read-only for a file that has gone: taking the attribute off fails.
  dos::TFileEntry entry;
  entry.Name = "GONE.EXE";
  entry.Attr = dos::faReadOnly | dos::faArchive;
  entry.Size = 100;
  const std::string question =
      "Error: Undo file \"C:\\APPS\\GONE.EXE\", but it is Read-only and It's attribute can not be changed. Would "
      "like to continue with undo?";
  // Retry fails the same way and asks the same question again; Ignore then makes the call return
  // false instead of throwing.
  host.boxAnswers = {TMsgButton::Retry, TMsgButton::Ignore};
  dos::THandle handle = dos::kNoHandle;
  EXPECT_FALSE(OpenForRestore("C:\\APPS\\GONE.EXE", entry, handle));
  EXPECT_EQ(host.questions, (std::vector<std::string>{question, question}));

  // The call above used up both answers, so the next question meets an empty queue. Clearing the
  // questions lets the check below prove that it was asked just once.
  host.questions.clear();
  EXPECT_THROW(OpenForRestore("C:\\APPS\\GONE.EXE", entry, handle), TUserException);  // closed box
  EXPECT_EQ(host.questions, std::vector<std::string>{question});
}

// The open succeeds here and the write itself fails, after the read-only attribute is already off.
// Whatever the answer, mode and time must end as they were, and the restored line may appear only
// if the old bytes really are in the file.
TEST_F(QuestionsTest, AFailedWriteIsNeverReportedAsRestored) {
  struct TCase {
    // No answers at all means the closed box, the one row that raises. Its summary says 1 file
    // searched because the walk ends at A.EXE before B.EXE is counted.
    std::deque<TMsgButton> answers;
    std::string a;
    bool raises;
    std::string summary;
  } cases[] = {
      {{TMsgButton::Ignore}, kFixed, false, "2 File(s) searched 1 instance(s) undo in 1 File(s)"},
      {{TMsgButton::Retry}, kOriginal, false, "2 File(s) searched 2 instance(s) undo in 2 File(s)"},
      {{}, kFixed, true, "1 File(s) searched 0 instance(s) undo in 0 File(s)"},
  };
  for (const TCase& c : cases) {
    File("APPS/A.EXE", kFixed);
    File("APPS/B.EXE", kFixed);
    // Read-only, and with a fraction of a second in its time, so that both the attribute and the
    // exact time have something to lose.
    Stamp("APPS/A.EXE", 0444, {700000000, 77});
    host.messages.clear();
    host.questions.clear();
    host.boxAnswers = c.answers;
    // Only the first write fails: Retry's second write goes through, and under Ignore the first
    // write to succeed is B.EXE's.
    dos::InjectFault(dos::TFaultOp::Write, 1, ENOSPC);
    if (c.raises) {
      EXPECT_THROW(Undo(), TUserException);
    } else {
      EXPECT_NO_THROW(Undo());
    }
    EXPECT_EQ(host.questions, std::vector<std::string>{CannotRestore("C:\\APPS\\A.EXE")});
    EXPECT_EQ(Read("APPS/A.EXE"), c.a);
    EXPECT_EQ(Stat("APPS/A.EXE").st_mode & 07777, 0444u);
    EXPECT_EQ(Stat("APPS/A.EXE").st_mtim.tv_nsec, 77);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back(), c.summary);
    // Searches all lines, since a restored line printed before the write failed would stand
    // earlier than the summary.
    const bool reportedRestored =
        std::find(host.messages.begin(), host.messages.end(),
                  "File \"C:\\APPS\\A.EXE\" has been restored at position 16") != host.messages.end();
    EXPECT_EQ(reportedRestored, c.a == kOriginal);
  }
}

}  // namespace
}  // namespace tolvane
