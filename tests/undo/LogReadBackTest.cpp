// A run appends to a fix log only when Undo will read the log back with the run's entries in it:
// the check's verdict is held against the reader itself, case by case.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LogText.h"
#include "fixlog/LogReadBack.h"
#include "fixlog/OutputSlot.h"
#include "fixlog/OutputTail.h"
#include "platform/DosFs.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"
#include "text/Errors.h"
#include "text/TextFile.h"
#include "undo/LogEntry.h"

namespace tolvane {
namespace {

using test::Bytes;
using test::Entry;

const std::string kWhole = Entry("C:\\A.EXE", 0, Bytes({0x2D, 0x6C, 0x07}), Bytes({0x2D, 0xD0, 0x07}));
const std::string kAdded = Entry("C:\\NEW.EXE", 16, Bytes({0x11, 0x22}), Bytes({0x11, 0x33}));

// True when Undo reads the log, with the entry a run appends after cutting back a killed run's
// tail, to its end and finds that entry's fix.
bool ReadsBackAfterAppend(const test::TTempDir& drive, const std::string& contents) {
  drive.Write("F.LOG", contents);
  OpenOutput(LogSlot, "C:\\F.LOG");
  // The cut must come before the write: otherwise the new head line would be joined to a
  // half-written one such as "Find In C:\B.E" and be lost with it.
  CutPartialEntry(LogSlot);
  // The entry goes in without its last two characters, its final CR LF, because WriteLine ends the
  // line itself.
  WriteLine(LogSlot, kAdded.substr(0, kAdded.size() - 2));
  CloseOutput(LogSlot);
  const std::string written = drive.Read("F.LOG");
  TextLineReader log(written);
  TFindRec record;
  std::optional<std::string> last;
  bool lastFixed = false;
  try {
    // Reading goes on to the end of the log, as a fault anywhere in it counts, and only the last
    // entry is kept for the verdict.
    while (std::optional<std::string> path = ReadLogEntry(log, record, "C:\\F.LOG")) {
      last = path;
      lastFixed = record.HasRepl;
    }
  } catch (const EError&) {
    return false;
  }
  // Both conditions are needed: the appended entry must come out as the last one under its own
  // path, and its replacement bytes must have been read with it. A log that gives no entry leaves
  // last empty, which equals no path.
  return last == "C:\\NEW.EXE" && lastFixed;
}

TEST(LogReadBack, RefusesExactlyTheLogsUndoWouldNotReadWithTheRunsEntries) {
  test::TRecordingHost host;
  THostGuard guard(host);
  const test::TTempDir drive;
  // This makes C:\F.LOG, as the log functions name it, the same file that drive.Write and
  // drive.Read reach in the temporary folder.
  dos::MapDrive('C', drive.str());
  struct TCase {
    const char* what;
    std::string contents;
    bool good;
    // Lines count from 1 and blank ones count too, so a note after two blank lines fails at 3. The
    // 0 of the good cases is not compared.
    std::int64_t line;  // where it fails
  } cases[] = {
      {"no log yet", "", true, 0},
      {"whole entries", kWhole + kWhole, true, 0},
      {"blank lines only", "\r\n\r\n\r\n", true, 0},
      {"a killed run's head line", kWhole + "Find In C:\\B.E", true, 0},
      {"a killed run's dump", kWhole + "Find In C:\\B.EXE at 4, (R)\r\n2D 6C", true, 0},
      {"an entry without its empty line", kWhole + "Find In C:\\B.EXE at 4, (R)\r\n2D \r\n", true, 0},
      {"a comma and \" at \" in the path", Entry("C:\\A, B at C.EXE", 5, "\x01\x02", "\x01\x03"), true, 0},
      {"a note alone", "notes\r\n", false, 1},
      {"a note without its line end", "notes", false, 1},
      {"a note after an entry", kWhole + "notes\r\n", false, 6},
      {"a note after blank lines", "\r\n\r\nnotes\r\n" + kWhole, false, 3},
      {"a position that is no number", "Find In C:\\A.EXE at 1x2, (R)\r\n2D \r\n\r\n", false, 1},
      {"an end-of-file mark", kWhole + "\x1A" + kWhole, false, 6},
      {"lines ended by LF alone", "Find In C:\\A.EXE at 0, (R)\n2D \n\n", true, 0},
      {"a head line beyond 255 characters", "Find In C:\\" + std::string(260, 'A') + " at 0, (R)\r\n2D \r\n\r\n", false,
       1},
      {"a head line inside a dump", "Find In C:\\A.EXE at 0, (R)\r\n2D \r\nFind In C:\\B.EXE at 1, (R)\r\n6C \r\n\r\n",
       true, 0},
      {"a broken head line inside a dump", "Find In C:\\A.EXE at 0, (R)\r\n2D \r\nFind In C:\\B.EXE\r\n6C \r\n\r\n",
       false, 3},
  };
  for (const TCase& c : cases) {
    drive.Write("F.LOG", c.contents);
    // The check has to run before ReadsBackAfterAppend, which cuts and extends the same file. It
    // therefore judges the contents as a killed or finished run left them, and must foresee what
    // the reader will make of them after the append.
    const std::optional<TLogFault> fault = FindLogFault("C:\\F.LOG");
    EXPECT_EQ(!fault.has_value(), c.good) << c.what << (fault ? ": " + fault->Why : std::string());
    if (fault) {
      EXPECT_EQ(fault->Line, c.line) << c.what;
    }
    EXPECT_EQ(ReadsBackAfterAppend(drive, c.contents), c.good) << c.what << " (the reader)";
  }
}

// The message has to carry the log's name, the line number and the quoted text, so that the user
// can find the place, and mention a new log name as the way on.
TEST(LogReadBack, TheRefusalNamesTheLineAndANewLogName) {
  const std::string text = LogFaultMessage("RVXFind.Log", {3, "\"notes\" is not the head line of an entry"});
  EXPECT_NE(text.find("RVXFind.Log"), std::string::npos);
  EXPECT_NE(text.find("line 3"), std::string::npos);
  EXPECT_NE(text.find("\"notes\""), std::string::npos);
  EXPECT_NE(text.find("new log name"), std::string::npos);
}

}  // namespace
}  // namespace tolvane
