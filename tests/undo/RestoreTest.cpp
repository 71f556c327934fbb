// Undo over files on a drive: the old bytes go back only where the fix's bytes still stand, and
// every file keeps its size, mode and time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogText.h"
#include "UndoDrive.h"
#include "undo/ReadLog.h"
#include "undo/UndoFiles.h"

namespace tolvane {
namespace {

using test::Bytes;
using test::Entry;
using test::kUndoLog;
using test::Lines;
using test::Ramp;

// The nanoseconds are not zero, so a time put back in whole seconds would fail the comparisons.
constexpr timespec kStamp{700000000, 123456789};

// A program of 4200 bytes with 11 22 33 44 at 4096, and the same after the fix made it 11 22 55 66.
struct TDemoProgram {
  // The replacement keeps 11 22 and changes only the last two bytes. The position that Undo
  // reports is therefore 4098, the first changed byte, and not 4096, where the instance starts.
  std::string original;
  std::string fixed;
  TDemoProgram() {
    // Adding i / 256 makes the blocks of 256 bytes differ, since i * 13 alone repeats in each:
    // offset 0 holds 00 and offset 256 holds 01. Bytes written one block off would then show.
    for (int i = 0; i < 4200; ++i) original += static_cast<char>((i * 13 + i / 256) & 0xFF);
    original.replace(4096, 4, Bytes({0x11, 0x22, 0x33, 0x44}));
    fixed = original;
    fixed.replace(4098, 2, Bytes({0x55, 0x66}));
  }
  // The entry a Fix run wrote for it: the window starts 32 bytes before the instance.
  std::string LogEntry(const std::string& path) const {
    // The before-dump covers 80 bytes, 4064 to 4143; the after-dump covers 36 and ends at 4099
    // with the last replaced byte. They first differ at index 34, and 4064 + 34 gives position
    // 4098.
    return Entry(path, 4064, original.substr(4064, 80), fixed.substr(4064, 36));
  }
};

// Runs the whole path for each call: log text to records, records to files, and the pane's lines
// back as the result. Tests that need to step in between reading and undoing make the calls
// themselves.
class RestoreTest : public test::UndoDrive {
 protected:
  // Reads the log and undoes under the target with a fresh engine; returns the pane's lines.
  std::vector<std::string> Undo(const std::string& target) {
    host.messages.clear();
    // Drops the records and counters of an earlier call; without this a second Undo in one test
    // would add to the first one's figures.
    engine = TRVXSeek{};
    ReadLog(engine, kUndoLog);
    UndoFiles(engine, target);
    return host.messages;
  }

  const TDemoProgram demo;
};

// The second run reads the same log, but 4098 now holds 33 44 instead of 55 66. The entry no
// longer applies, so it is reported as fixed at that position, nothing is written and the time
// stays.
TEST_F(RestoreTest, WritesTheOldBytesBackAndASecondUndoChangesNothing) {
  File("APPS/DEMO.EXE", demo.fixed);
  Stamp("APPS/DEMO.EXE", 0640, kStamp);
  Log(demo.LogEntry("C:\\APPS\\DEMO.EXE"));

  EXPECT_EQ(Undo("C:\\APPS\\*.*"), (std::vector<std::string>{
                                       "There are 1 fixed Record(s)",
                                       "File \"C:\\APPS\\DEMO.EXE\" has been restored at position 4098",
                                       "1 File(s) searched 1 instance(s) undo in 1 File(s)",
                                   }));
  EXPECT_EQ(Read("APPS/DEMO.EXE"), demo.original);
  EXPECT_EQ(Stat("APPS/DEMO.EXE").st_mode & 07777, 0640u);
  EXPECT_EQ(Stat("APPS/DEMO.EXE").st_mtim.tv_sec, kStamp.tv_sec);
  EXPECT_EQ(Stat("APPS/DEMO.EXE").st_mtim.tv_nsec, kStamp.tv_nsec);

  EXPECT_EQ(Undo("C:\\APPS\\*.*"), (std::vector<std::string>{
                                       "There are 1 fixed Record(s)",
                                       "File \"C:\\APPS\\DEMO.EXE\" has been fixed at position 4098",
                                       "1 File(s) searched 0 instance(s) undo in 0 File(s)",
                                   }));
  EXPECT_EQ(Read("APPS/DEMO.EXE"), demo.original);
  EXPECT_EQ(Stat("APPS/DEMO.EXE").st_mtim.tv_nsec, kStamp.tv_nsec);
}

TEST_F(RestoreTest, AFileThatNoLongerHoldsTheReplacementIsLeftAlone) {
  std::string changedSince = demo.fixed;
  // The first replaced byte still matches and only the second differs, so a check that stopped at
  // the first byte would wrongly restore this file.
  changedSince[4099] = 0x67;  // 55 67: not what the fix wrote
  File("APPS/DEMO.EXE", changedSince);
  Stamp("APPS/DEMO.EXE", 0644, kStamp);
  Log(demo.LogEntry("C:\\APPS\\DEMO.EXE"));

  const auto lines = Undo("C:\\APPS\\*.*");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "File \"C:\\APPS\\DEMO.EXE\" has been fixed at position 4098");
  EXPECT_EQ(Read("APPS/DEMO.EXE"), changedSince);
  EXPECT_EQ(Stat("APPS/DEMO.EXE").st_mtim.tv_nsec, kStamp.tv_nsec);
}

// An entry is checked when its turn comes, against the file as the entries before it left it, and
// not against the file as it was at the start.
TEST_F(RestoreTest, EntriesOfOneFileGoInLogOrderEachAgainstWhatTheEarlierLeft) {
  // Two places of DEMO.EXE, and two fixes of one place of TWICE.EXE: AA became BB, then BB
  // became CC. Log order undoes only the second (CC back to BB); the reverse order would go on
  // to AA.
  std::string twoPlaces = demo.fixed;
  // The second place is far from the first, and its window follows the same rule: it starts at 68,
  // 32 bytes before the change, and its after-dump of 33 bytes ends at 100.
  twoPlaces.replace(100, 1, "\x77");
  std::string twoPlacesBefore = twoPlaces;
  twoPlacesBefore[100] = 0x70;
  const std::string context = Ramp(10, 0x30);
  File("APPS/DEMO.EXE", twoPlaces);
  // The context is 10 bytes long, so the byte fixed twice is at 10. The file holds CC, the result
  // of the later fix.
  File("APPS/TWICE.EXE", context + "\xCC" + Ramp(20));
  // For TWICE.EXE the first entry looks for BB, finds CC and is passed over; the second finds CC
  // and writes BB. Nothing goes back to the first entry afterwards, so BB stays.
  Log(demo.LogEntry("C:\\APPS\\DEMO.EXE") +
      Entry("C:\\APPS\\DEMO.EXE", 68, twoPlacesBefore.substr(68, 80), twoPlaces.substr(68, 33)) +
      Entry("C:\\APPS\\TWICE.EXE", 0, context + "\xAA" + Ramp(20), context + "\xBB") +
      Entry("C:\\APPS\\TWICE.EXE", 0, context + "\xBB" + Ramp(20), context + "\xCC"));

  // The lines of DEMO.EXE come as logged, 4098 before 100, and not by position. The summary counts
  // its two places as two instances but one file, which with TWICE.EXE gives 3 in 2.
  EXPECT_EQ(Undo("C:\\APPS\\*.*"), (std::vector<std::string>{
                                       "There are 4 fixed Record(s)",
                                       "File \"C:\\APPS\\DEMO.EXE\" has been restored at position 4098",
                                       "File \"C:\\APPS\\DEMO.EXE\" has been restored at position 100",
                                       "File \"C:\\APPS\\TWICE.EXE\" has been fixed at position 10",
                                       "File \"C:\\APPS\\TWICE.EXE\" has been restored at position 10",
                                       "2 File(s) searched 3 instance(s) undo in 2 File(s)",
                                   }));
  std::string both = demo.original;
  both[100] = 0x70;
  EXPECT_EQ(Read("APPS/DEMO.EXE"), both);
  EXPECT_EQ(Read("APPS/TWICE.EXE"), context + "\xBB" + Ramp(20));
}

// The file has to become writable for the write, and the write itself moves its time, so mode and
// time can only be right if both are put back afterwards.
TEST_F(RestoreTest, AReadOnlyFileIsRestoredAndReadOnlyAgainWithItsExactTime) {
  File("APPS/DEMO.EXE", demo.fixed);
  Stamp("APPS/DEMO.EXE", 0444, kStamp);
  Log(demo.LogEntry("C:\\APPS\\DEMO.EXE"));

  const auto lines = Undo("C:\\APPS\\*.*");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "1 File(s) searched 1 instance(s) undo in 1 File(s)");
  EXPECT_EQ(Read("APPS/DEMO.EXE"), demo.original);
  const struct stat after = Stat("APPS/DEMO.EXE");
  EXPECT_EQ(after.st_mode & 07777, 0444u);
  EXPECT_EQ(after.st_mtim.tv_sec, kStamp.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, kStamp.tv_nsec);
}

// The record count describes the whole log, while the walk and its summary cover only the files
// under the target.
TEST_F(RestoreTest, EntriesForFilesOutsideTheTargetAreCountedButNotApplied) {
  File("APPS/DEMO.EXE", demo.fixed);
  File("OTHER/DEMO.EXE", demo.fixed);
  Log(demo.LogEntry("C:\\APPS\\DEMO.EXE") + demo.LogEntry("C:\\OTHER\\DEMO.EXE"));

  EXPECT_EQ(Undo("C:\\APPS\\*.*"), (std::vector<std::string>{
                                       "There are 2 fixed Record(s)",
                                       "File \"C:\\APPS\\DEMO.EXE\" has been restored at position 4098",
                                       "1 File(s) searched 1 instance(s) undo in 1 File(s)",
                                   }));
  EXPECT_EQ(Read("APPS/DEMO.EXE"), demo.original);
  EXPECT_EQ(Read("OTHER/DEMO.EXE"), demo.fixed);

  // Another target applies the other entry.
  const auto other = Undo("C:\\OTHER");
  // This target has no mask, and the folder's name alone covers the files in it. The lines are the
  // count, one restore and the summary.
  ASSERT_EQ(other.size(), 3u);
  EXPECT_EQ(other[1], "File \"C:\\OTHER\\DEMO.EXE\" has been restored at position 4098");
  EXPECT_EQ(Read("OTHER/DEMO.EXE"), demo.original);
}

// Disk, log and target each spell the path differently, so a match by exact case at any point
// would miss the file.
TEST_F(RestoreTest, PathsMatchInAnyCaseAndAreShownInCapitals) {
  File("apps/Demo.Exe", demo.fixed);
  Log(demo.LogEntry("c:\\Apps\\demo.exe"));

  const auto lines = Undo("C:\\APPS\\*.*");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "File \"C:\\APPS\\DEMO.EXE\" has been restored at position 4098");
  EXPECT_EQ(Read("apps/Demo.Exe"), demo.original);
}

// Eight bytes is the smallest size that is opened. A shorter file still adds to the searched
// count, hence 2 searched but 1 undone.
TEST_F(RestoreTest, FilesUnderEightBytesAreCountedButNeverOpened) {
  // The byte BB at position 6 matches the log entry in both files, so it is the size alone that
  // keeps SEVEN.BIN from being restored.
  File("APPS/SEVEN.BIN", Bytes({1, 2, 3, 4, 5, 6, 0xBB}));
  File("APPS/EIGHT.BIN", Bytes({1, 2, 3, 4, 5, 6, 0xBB, 8}));
  Log(Entry("C:\\APPS\\SEVEN.BIN", 0, Ramp(6, 1) + "\xAA", Ramp(6, 1) + "\xBB") +
      Entry("C:\\APPS\\EIGHT.BIN", 0, Ramp(6, 1) + "\xAA" + "\x08", Ramp(6, 1) + "\xBB"));

  EXPECT_EQ(Undo("C:\\APPS\\*.*"), (std::vector<std::string>{
                                       "There are 2 fixed Record(s)",
                                       "File \"C:\\APPS\\EIGHT.BIN\" has been restored at position 6",
                                       "2 File(s) searched 1 instance(s) undo in 1 File(s)",
                                   }));
  EXPECT_EQ(Read("APPS/SEVEN.BIN"), Bytes({1, 2, 3, 4, 5, 6, 0xBB}));
  EXPECT_EQ(Read("APPS/EIGHT.BIN"), Bytes({1, 2, 3, 4, 5, 6, 0xAA, 8}));
}

TEST_F(RestoreTest, AnEntryWithNothingLeftToWriteNeverChangesOrShortensTheFile) {
  // The first changed byte lies beyond the before-dump, and a "Repl With " part without bytes:
  // neither has old bytes to write. An after-dump longer than the before-dump writes back the
  // old bytes it has and keeps the rest.
  const std::string body = Ramp(4, 0x40) + Bytes({0xBB, 0xCC, 0xDD}) + Ramp(20);
  File("APPS/SHORT.EXE", body);
  File("APPS/LONGER.EXE", body);
  Stamp("APPS/SHORT.EXE", 0644, kStamp);
  // The first entry has 4 old bytes and its change starts at index 4, just past them. The second
  // has no new bytes, so its change starts at once, at position 3. The third has one old byte, AA,
  // for three new ones: AA goes to 4 while CC and DD stay.
  Log(Entry("C:\\APPS\\SHORT.EXE", 0, Ramp(4, 0x40), Ramp(4, 0x40) + Bytes({0xBB, 0xCC})) +
      Lines({"Find In C:\\APPS\\SHORT.EXE at 3, (R)", "40 ", "Repl With ", "", ""}) +
      Entry("C:\\APPS\\LONGER.EXE", 0, Ramp(4, 0x40) + "\xAA", Ramp(4, 0x40) + Bytes({0xBB, 0xCC, 0xDD})));

  // LONGER.EXE is reported first although its entry is last, because the lines follow the walk
  // over the files, and the log's order holds only within one file. Entries with nothing to
  // restore count as records but not as undone instances.
  EXPECT_EQ(Undo("C:\\APPS\\*.*"), (std::vector<std::string>{
                                       "There are 3 fixed Record(s)",
                                       "File \"C:\\APPS\\LONGER.EXE\" has been restored at position 4",
                                       "File \"C:\\APPS\\SHORT.EXE\" has nothing to restore at position 4",
                                       "File \"C:\\APPS\\SHORT.EXE\" has nothing to restore at position 3",
                                       "2 File(s) searched 1 instance(s) undo in 1 File(s)",
                                   }));
  EXPECT_EQ(Read("APPS/SHORT.EXE"), body);
  EXPECT_EQ(Stat("APPS/SHORT.EXE").st_mtim.tv_nsec, kStamp.tv_nsec);
  EXPECT_EQ(Read("APPS/LONGER.EXE"), Ramp(4, 0x40) + Bytes({0xAA, 0xCC, 0xDD}) + Ramp(20));
}

TEST_F(RestoreTest, ALogWithoutChangedInstancesWalksNothing) {
  File("APPS/DEMO.EXE", demo.fixed);
  // Without an after-dump the entry is one that a Scan leaves, so it does not count as a fixed
  // record.
  Log(Entry("C:\\APPS\\DEMO.EXE", 4064, demo.fixed.substr(4064, 80)) + "\r\n");

  EXPECT_EQ(Undo("C:\\APPS\\*.*"), (std::vector<std::string>{
                                       "There are 0 fixed Record(s)",
                                       "No files need to be restored. Undo canceled.",
                                   }));
  // The walk never began, which is also why no summary line follows the message above.
  EXPECT_EQ(engine.SearchedFiles, 0);
  EXPECT_EQ(Read("APPS/DEMO.EXE"), demo.fixed);
}

TEST_F(RestoreTest, StopEndsTheWalkAndTheSummaryFollows) {
  File("APPS/A.EXE", demo.fixed);
  File("APPS/B.EXE", demo.fixed);
  Log(demo.LogEntry("C:\\APPS\\A.EXE") + demo.LogEntry("C:\\APPS\\B.EXE"));
  // Stops at the walk's first event point, wherever the read of the log has its own.
  class TStopAtFirstFile : public test::TRecordingHost {
   public:
    void ProcessMessages() override {
      // The base call comes first so that the recording host does its own part before the stop is
      // raised.
      TRecordingHost::ProcessMessages();
      // Counts only the calls made once armed, and stops on the first of them, so the stop is
      // raised a single time.
      if (armed && ++sinceArmed == 1) UserStop();
    }
    bool armed = false;
    int sinceArmed = 0;
  } stopping;
  // Makes this host the current one until the test ends, so the lines collect in stopping.messages
  // and not in the fixture's host.
  THostGuard stopGuard(stopping);
  // These steps are those of the Undo helper, written out because the host must be armed between
  // reading the log and the walk.
  engine = TRVXSeek{};
  ReadLog(engine, kUndoLog);
  stopping.armed = true;
  UndoFiles(engine, "C:\\APPS\\*.*");
  // The file at hand is finished; B is never offered.
  ASSERT_FALSE(stopping.messages.empty());
  // The summary counts A.EXE alone: the stop takes effect between files, never halfway through
  // one.
  EXPECT_EQ(stopping.messages.back(), "1 File(s) searched 1 instance(s) undo in 1 File(s)");
  EXPECT_EQ(Read("APPS/A.EXE"), demo.original);
  EXPECT_EQ(Read("APPS/B.EXE"), demo.fixed);
}

TEST_F(RestoreTest, AStopWhileTheLogIsReadRestoresNothingAndTheSummaryFollows) {
  // Enough entries for the read to let events through: A's entry first, B's last.
  File("APPS/A.EXE", demo.fixed);
  // A.EXE's entry is already read when the stop comes, so the test shows that a partly read log is
  // not applied at all.
  File("APPS/B.EXE", demo.fixed);
  std::string log = demo.LogEntry("C:\\APPS\\A.EXE");
  // The 3000 entries name seven files outside the target, F0.EXE to F6.EXE. They lengthen the read
  // and add to the record count without giving the walk more to do.
  for (int i = 0; i < 3000; ++i) log += Entry("C:\\ELSE\\F" + std::to_string(i % 7) + ".EXE", i, Ramp(4), Ramp(2));
  Log(log + demo.LogEntry("C:\\APPS\\B.EXE"));
  class TStopAtOnce : public test::TRecordingHost {
   public:
    void ProcessMessages() override {
      TRecordingHost::ProcessMessages();
      UserStop();
    }
  } stopping;
  {
    THostGuard stopGuard(stopping);
    engine = TRVXSeek{};
    // Returns 0 although entries were read before the stop.
    EXPECT_EQ(ReadLog(engine, kUndoLog), 0);
    UndoFiles(engine, "C:\\APPS\\*.*");
    EXPECT_TRUE(StopFlag.load());  // the command line then ends with the interrupted code
  }
  // The list is compared whole: no line with a record count may appear for a log that was not read
  // to its end.
  EXPECT_EQ(stopping.messages,
            (std::vector<std::string>{"*** User stopped ***", "0 File(s) searched 0 instance(s) undo in 0 File(s)"}));
  EXPECT_EQ(Read("APPS/A.EXE"), demo.fixed);
  EXPECT_EQ(Read("APPS/B.EXE"), demo.fixed);

  // Not stopped, the same log restores both.
  const auto lines = Undo("C:\\APPS\\*.*");
  // The block above has ended, so the fixture's host is current again and nothing raises a stop.
  // The four lines are the count, two restores and the summary; the count is the 3000 fillers plus
  // the entries of A.EXE and B.EXE.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "There are 3002 fixed Record(s)");
  EXPECT_EQ(Read("APPS/A.EXE"), demo.original);
  EXPECT_EQ(Read("APPS/B.EXE"), demo.original);
}

// Records have to be gathered per file without being sorted by position, and unfixed entries must
// not break up a file's run of fixes.
TEST_F(RestoreTest, EntriesOfFilesInterleavedInTheLogComeBackPerFileInLogOrder) {
  // Fixes of A and B taking turns, with unfixed entries (a Scan's) between them and inside a
  // file's own run of fixes, and entries of A at both ends of the log.
  const std::string context = Ramp(8, 0x30);
  // Each place is 17 bytes long, 8 of context, the byte that changes and 8 more. The changed byte
  // of place n therefore lies at n * 17 + 8, which gives 8, 25 and 42.
  const auto place = [&](int value) { return context + static_cast<char>(value) + Ramp(8); };
  File("APPS/A.EXE", place(0xB1) + place(0xB2) + place(0xB3));
  File("APPS/B.EXE", place(0xC1) + place(0xC2));
  const auto fix = [&](const std::string& path, int at, int from, int to) {
    return Entry(path, at * 17, place(from), context + static_cast<char>(to));
  };
  // Seven entries, of which the two without an after-dump are not counted, leaving 5 fixed
  // records. A.EXE's fixes are logged for places 1, 0 and 2, so its positions are reported as 25,
  // 8 and 42.
  Log(fix("C:\\APPS\\A.EXE", 1, 0xA2, 0xB2) + Entry("C:\\APPS\\A.EXE", 0, place(0xB1)) +
      fix("C:\\APPS\\A.EXE", 0, 0xA1, 0xB1) + fix("C:\\APPS\\B.EXE", 0, 0xA1, 0xC1) +
      Entry("C:\\APPS\\A.EXE", 17, place(0xB2)) + fix("C:\\APPS\\B.EXE", 1, 0xA2, 0xC2) +
      fix("C:\\APPS\\A.EXE", 2, 0xA3, 0xB3));

  EXPECT_EQ(Undo("C:\\APPS\\*.*"), (std::vector<std::string>{
                                       "There are 5 fixed Record(s)",
                                       "File \"C:\\APPS\\A.EXE\" has been restored at position 25",
                                       "File \"C:\\APPS\\A.EXE\" has been restored at position 8",
                                       "File \"C:\\APPS\\A.EXE\" has been restored at position 42",
                                       "File \"C:\\APPS\\B.EXE\" has been restored at position 8",
                                       "File \"C:\\APPS\\B.EXE\" has been restored at position 25",
                                       "2 File(s) searched 5 instance(s) undo in 2 File(s)",
                                   }));
  EXPECT_EQ(Read("APPS/A.EXE"), place(0xA1) + place(0xA2) + place(0xA3));
  EXPECT_EQ(Read("APPS/B.EXE"), place(0xA1) + place(0xA2));
}

}  // namespace
}  // namespace tolvane
