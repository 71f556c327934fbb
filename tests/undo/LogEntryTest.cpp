/*
 * Feeds log text built in memory through TextLineReader to ReadLogEntry and checks the path,
 * position and bytes that come out. ReadAll repeats the call until no path is returned, so a test
 * sees a log as a list of entries. For a replacement, the dumps start at the position in the head
 * line and the reader drops their common beginning, so the expected FilePos is that position plus
 * the number of equal leading bytes. DropCommonBeginning does this trimming and is also tested
 * directly, on records filled by hand. Tests that check the status text install a recording host
 * first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "LogText.h"
#include "support/RecordingHost.h"
#include "text/Errors.h"
#include "undo/LogEntry.h"

namespace tolvane {
namespace {

using test::Bytes;
using test::Dump;
using test::Entry;
using test::Lines;
using test::Ramp;

constexpr const char* kLogPath = "C:\\TOLVANE\\RVXFIND.LOG";
// Spells out the path in kLogPath, so the two must be changed together.
constexpr const char* kInvalid =
    "Log File \"C:\\TOLVANE\\RVXFIND.LOG\" is invalid or has been modified. Files cannot be restored. Undo "
    "cancelled.";

struct TReadEntry {
  std::string path;
  TFindRec record;
};

// Every entry of the log, in order, as ReadLogEntry hands them out.
std::vector<TReadEntry> ReadAll(const std::string& contents) {
  TextLineReader log(contents);
  std::vector<TReadEntry> entries;
  // One record serves all calls, so a replacement read earlier must not show through in a later
  // entry without one. The third entry of ReadsEntriesWithAndWithoutReplacementInOrder depends on
  // this.
  TFindRec record;
  while (std::optional<std::string> path = ReadLogEntry(log, record, kLogPath)) entries.push_back({*path, record});
  return entries;
}

// The made-up instance of a Fix run: 11 22 33 44 at 4096 became 11 22 55 66; the window starts
// 32 bytes before it.
struct TDemoInstance {
  // The before-window has 32 + 4 + 44 = 80 bytes, while the after-window stops at the last changed
  // byte, after 36. Their first 34 bytes are equal.
  std::string before = Ramp(32, 0xA0) + Bytes({0x11, 0x22, 0x33, 0x44}) + Ramp(44, 0x60);
  std::string after = Ramp(32, 0xA0) + Bytes({0x11, 0x22, 0x55, 0x66});
};

TEST(ReadLogEntry, TurnsTheWorkedExampleIntoTheRestoreOfTwoBytes) {
  test::TRecordingHost host;
  THostGuard guard(host);
  const TDemoInstance demo;
  const std::string head = "Find In C:\\APPS\\DEMO.EXE at 4064, (REC1)";
  const auto entries = ReadAll(Entry("C:\\APPS\\DEMO.EXE", 4064, demo.before, demo.after));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].path, "C:\\APPS\\DEMO.EXE");
  EXPECT_TRUE(entries[0].record.HasRepl);
  // 4064 + 34 equal bytes = 4098. Two after bytes remain, so the old bytes are cut to two as well
  // and the 44 unchanged bytes behind them are dropped.
  EXPECT_EQ(entries[0].record.FilePos, 4098);
  EXPECT_EQ(entries[0].record.NewBytes, Bytes({0x55, 0x66}));
  EXPECT_EQ(entries[0].record.OldBytes, Bytes({0x33, 0x44}));
  ASSERT_FALSE(host.status.empty());
  EXPECT_EQ(host.status.back(), head);
}

TEST(ReadLogEntry, ReadsEntriesWithAndWithoutReplacementInOrder) {
  const TDemoInstance demo;
  const std::string contents = "\r\n\r\n" + Entry("C:\\A.EXE", 0, Ramp(80)) +  // blank lines before
                               "\r\n" + Entry("c:\\dir\\b.com", 100, demo.before, demo.after, "R2") +
                               Entry("C:\\C.EXE", 7, Ramp(20)) + "\r\n\r\n\r\n";  // several at the end
  const auto entries = ReadAll(contents);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].path, "C:\\A.EXE");
  EXPECT_FALSE(entries[0].record.HasRepl);
  // Without a replacement there is nothing to compare, so the whole before-dump and the position
  // of the head line stay as they were.
  EXPECT_EQ(entries[0].record.OldBytes, Ramp(80));
  EXPECT_TRUE(entries[0].record.NewBytes.empty());
  EXPECT_EQ(entries[1].path, "c:\\dir\\b.com");  // the case of the log is kept here
  EXPECT_TRUE(entries[1].record.HasRepl);
  EXPECT_EQ(entries[1].record.FilePos, 134);
  EXPECT_EQ(entries[2].path, "C:\\C.EXE");
  EXPECT_FALSE(entries[2].record.HasRepl);
  EXPECT_EQ(entries[2].record.FilePos, 7);
}

TEST(ReadLogEntry, EndsOfTheLog) {
  const TDemoInstance demo;
  const std::string complete = Entry("C:\\A.EXE", 4064, demo.before, demo.after);
  // Takes off the CR LF of the closing empty line. The row that cuts two more characters also
  // removes the line end of the dump.
  const std::string withoutEmptyLine = complete.substr(0, complete.size() - 2);
  struct TCase {
    const char* what;
    std::string contents;
    std::size_t entries;
  } cases[] = {
      {"empty log", "", 0},
      {"only blank lines", "\r\n\r\n", 0},
      {"no closing empty line", withoutEmptyLine, 1},
      {"no line end at all", withoutEmptyLine.substr(0, withoutEmptyLine.size() - 2), 1},
      {"a head line as the last line", complete + "Find In C:\\B.EXE at 5, (R)\r\n", 1},
      {"a malformed last line is never tested", complete + "garbage\r\n", 1},
      {"Ctrl-Z ends the file", complete + "\x1A" + complete, 1},
      {"Ctrl-Z inside a dump", "Find In C:\\A.EXE at 0, (R)\r\n11 22\x1A 33\r\n", 1},
      {"LF line ends are not line ends", "Find In C:\\A.EXE at 0, (R)\n11\n\n", 0},
  };
  // A line with nothing after it yields no entry and no error, be it a head line or garbage. The
  // row with LF ends counts 0 for the same reason: without a CR its whole text is a single line.
  for (const TCase& c : cases) {
    test::TRecordingHost host;
    THostGuard guard(host);
    EXPECT_EQ(ReadAll(c.contents).size(), c.entries) << c.what;
  }
}

TEST(ReadLogEntry, AHeadLineEndsAnEntryCutShortAndBeginsTheNext) {
  // Logs that an earlier run, killed inside an entry, left for the next run to append to.
  const TDemoInstance demo;
  const std::string next = Entry("C:\\B.EXE", 4064, demo.before, demo.after);
  struct TCase {
    const char* what;
    std::string cutShort;
  } cases[] = {
      {"after the head line", Lines({"Find In C:\\A.EXE at 0, (R)"})},
      {"inside the before-dump", Lines({"Find In C:\\A.EXE at 0, (R)", "2D 6C"})},
      {"after the marker", Lines({"Find In C:\\A.EXE at 0, (R)", "2D 6C 07 ", "Repl With "})},
      {"inside the after-dump", Lines({"Find In C:\\A.EXE at 0, (R)", "2D 6C 07 ", "Repl With ", "2D D0"})},
  };
  for (const TCase& c : cases) {
    test::TRecordingHost host;
    THostGuard guard(host);
    const auto entries = ReadAll(c.cutShort + next);
    ASSERT_EQ(entries.size(), 2u) << c.what;
    // Holds even for the row that already has part of an after-dump: the next head line came
    // before the closing empty line, so the replacement does not count.
    EXPECT_FALSE(entries[0].record.HasRepl) << c.what;  // nothing of it is ever written back
    EXPECT_EQ(entries[1].path, "C:\\B.EXE") << c.what;
    EXPECT_TRUE(entries[1].record.HasRepl) << c.what;
    EXPECT_EQ(entries[1].record.FilePos, 4098) << c.what;
    EXPECT_EQ(entries[1].record.OldBytes, Bytes({0x33, 0x44})) << c.what;
  }
}

// Unlike the "after the marker" case above, the log ends here instead of going on with a head
// line, so HasRepl stays set. With no after bytes the old bytes are cut to none, and the position
// stays at 10.
TEST(ReadLogEntry, AnEntryWithoutItsAfterDumpEndsItsDumpAtTheMarker) {
  const std::string contents = Lines({"Find In C:\\A.EXE at 10, (R)", "11 22 ", "Repl With "});
  const auto entries = ReadAll(contents);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0].record.HasRepl);
  EXPECT_TRUE(entries[0].record.NewBytes.empty());
  EXPECT_TRUE(entries[0].record.OldBytes.empty());
  EXPECT_EQ(entries[0].record.FilePos, 10);
}

TEST(ReadLogEntry, RefusesAHeadLineOfTheWrongShape) {
  const char* heads[] = {
      "Found In C:\\A.EXE at 5, (R)",     // no "Find In "
      "Find In C:\\A.EXE @ 5, (R)",       // no " at "
      "Find In C:\\A.EXE at 5 (R)",       // no comma
      " at Find In C:\\A.EXE at 5, (R)",  // " at " before "Find In "
      "11 22 33 44",                      // a dump where a head line belongs
  };
  for (const char* head : heads) {
    // The lines after the bad head are needed, because a last line is not tested. The good entry
    // in front shows that a fault further down still stops the reading.
    const std::string contents = Entry("C:\\OK.EXE", 0, Ramp(4), Ramp(2)) + Lines({head, "11 ", ""});
    try {
      ReadAll(contents);
      ADD_FAILURE() << "accepted: " << head;
    } catch (const TUserException& e) {
      EXPECT_EQ(e.Message(), kInvalid) << head;
    }
  }
}

TEST(ReadLogEntry, PathsWithCommasAndAtComeBackWhole) {
  // Head lines as a Fix writes them, and as earlier runs wrote them: taken apart from the right.
  const char* paths[] = {
      "C:\\A,B.EXE",
      "C:\\X at Y.EXE",
      "C:\\X AT Y\\Z.EXE",
      "C:\\Q at 5, (R).EXE",
      "C:\\A, (B) at 7, (C)\\D.EXE",
      "C:\\100% AND BLANKS .EXE",
  };
  // Searching from the left would split "C:\Q at 5, (R).EXE" into the path C:\Q and position 5.
  // The second name contains ", (" itself, so taking the last comma as the end of the position
  // would fail too.
  for (const char* path : paths) {
    for (const char* name : {"R", "NAME, (WITH PARTS"}) {
      // Byte 33 of the ramp has the value 33 and the after-dump has 1 there, so the first 33 bytes
      // are equal.
      const auto entries = ReadAll(Entry(path, 4064, Ramp(80), Ramp(33) + "\x01", name));
      ASSERT_EQ(entries.size(), 1u) << path;
      EXPECT_EQ(entries[0].path, path) << name;
      EXPECT_EQ(entries[0].record.FilePos, 4064 + 33) << path;  // where the bytes first differ
    }
  }
}

// The dumps first differ at index 20, and INT64_MAX - 3 + 20 does not fit, so the position stops
// at INT64_MAX. The 20 equal bytes are dropped from the dumps all the same.
TEST(ReadLogEntry, APositionNearTheLargestNumberStaysThere) {
  // A hand-edited log: moving on to the first changed byte would pass the largest 64-bit number.
  const auto entries = ReadAll(Entry("C:\\A.EXE", INT64_MAX - 3, Ramp(80), Ramp(20) + "\xFF"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].record.FilePos, INT64_MAX);
  EXPECT_EQ(entries[0].record.NewBytes, "\xFF");
}

// These heads have the right shape, so the failure comes from converting the position and not from
// the invalid-log check. In the last one the second blank belongs to the number, and blanks are
// refused.
TEST(ReadLogEntry, APositionThatIsNoNumberIsAConversionError) {
  const char* heads[] = {"Find In C:\\A.EXE at 4x, (R)", "Find In C:\\A.EXE at , (R)", "Find In C:\\A.EXE at  5, (R)"};
  for (const char* head : heads) {
    EXPECT_THROW(ReadAll(Lines({head, "11 ", ""})), EConvertError) << head;
  }
}

// ReadAll tests whether the optional holds a value, not whether the text is empty, so "" keeps the
// loop going.
TEST(ReadLogEntry, AnEmptyPathIsAnEntryNotTheEndOfTheLog) {
  // "Find In  at 5," passes the shape test with nothing between; the entries after it still count.
  const std::string contents =
      Lines({"Find In  at 5, (R)", "11 ", "Repl With ", "12 ", ""}) + Entry("C:\\B.EXE", 0, Ramp(4), Ramp(2));
  const auto entries = ReadAll(contents);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].path, "");
  EXPECT_EQ(entries[1].path, "C:\\B.EXE");
}

TEST(ReadLogEntry, LongLinesAndLongDumpsAreCutAt255) {
  // A dump line of 300 characters keeps 255 (85 bytes); the rest of the line is skipped, not
  // taken as the next line.
  std::string longLine;
  // 100 times three characters make 300; the 255 that are kept hold 255 / 3 = 85 whole bytes.
  for (int i = 0; i < 100; ++i) longLine += "AB ";
  const auto single = ReadAll(Lines({"Find In C:\\A.EXE at 0, (R)", longLine, ""}));
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0].record.OldBytes, std::string(85, static_cast<char>(0xAB)));

  // Joined dump lines are cut at 255 characters as well.
  const std::string line48 = Dump(Ramp(16));
  // Six lines make 288 characters. The cut falls in the sixth, after its fifth byte: 240 + 15 =
  // 255.
  const auto joined =
      ReadAll(Lines({"Find In C:\\A.EXE at 0, (R)", line48, line48, line48, line48, line48, line48, ""}));
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].record.OldBytes.size(), 85u);  // 255 characters of joined 48-character lines
}

// The inputs are before and after; the other fields are what the record must hold once trimmed,
// starting from position 100.
struct TTrimCase {
  const char* what;
  std::string before, after;
  std::int64_t filePos;
  std::string oldBytes, newBytes;
};

// Equal leading bytes are dropped and the position moves on by their number; then the old bytes
// are cut to the length of the new ones. In "changed in the middle" 1 and 2 go, giving 102, and
// the old 3 4 becomes 3 because one new byte is left. If all after bytes are equal, the last one
// stays, so a replacement with bytes does not end up empty.
TEST(DropCommonBeginning, KeepsFromTheFirstChangedByte) {
  const TTrimCase cases[] = {
      {"changed from the first byte", Bytes({1, 2, 3}), Bytes({9, 2, 3}), 100, Bytes({1, 2, 3}), Bytes({9, 2, 3})},
      {"changed in the middle", Bytes({1, 2, 3, 4}), Bytes({1, 2, 9}), 102, Bytes({3}), Bytes({9})},
      {"nothing changed keeps the last byte", Bytes({1, 2, 3, 4}), Bytes({1, 2, 3}), 102, Bytes({3}), Bytes({3})},
      {"before shorter than after", Bytes({1, 2}), Bytes({1, 2, 3, 4}), 102, "", Bytes({3, 4})},
      {"before ends inside the change", Bytes({1, 2, 3}), Bytes({1, 9, 8, 7}), 101, Bytes({2, 3}), Bytes({9, 8, 7})},
      {"no after bytes", Bytes({1, 2}), "", 100, "", ""},
      {"no before bytes", "", Bytes({5, 6}), 100, "", Bytes({5, 6})},
  };
  for (const TTrimCase& c : cases) {
    TFindRec record;
    record.HasRepl = true;
    record.FilePos = 100;
    record.OldBytes = c.before;
    record.NewBytes = c.after;
    DropCommonBeginning(record);
    EXPECT_EQ(record.FilePos, c.filePos) << c.what;
    EXPECT_EQ(record.OldBytes, c.oldBytes) << c.what;
    EXPECT_EQ(record.NewBytes, c.newBytes) << c.what;
  }
}

}  // namespace
}  // namespace tolvane
