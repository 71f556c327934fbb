// The exit codes of the tolvane program as scripts see them, one table: found and not found,
// usage errors, the driver-line gate, questions left unanswered without a terminal, and Ctrl-C at
// a question on a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramDrive.h"
#include "support/TerminalRun.h"

namespace tolvane::test {
namespace {

// The line B4 2A CD 21 matches kHit at offset 2, and the line below it differs from it in the last
// byte alone, 22 for 21. The count in the row that expects "There are 1 kinds" depends on this
// text.
const std::string kPatterns = "@ S1\r\nCD 21\r\n# GETDATE 1\r\nB4 2A CD 21\r\nB4 2A CD 22\r\n";
// B4 2A at offset 2 is the x86 instruction mov ah, 0x2A, the text the show row looks for when it
// passes position 2. If these bytes move, that argument has to move with them.
const std::string kHit = "\x90\x90\xB4\x2A\xCD\x21\x90\x90";

// One row of the table. The defaults describe a run with the driver line, no terminal, exit code 0
// and an unchanged A.EXE, so a row names just what differs. Designated initializers must follow
// the order of the fields here, so reordering the fields breaks rows that name them.
struct TCase {
  const char* name;
  bool driverLine = true;
  bool logExists = false;
  bool onTerminal = false;
  std::vector<std::string> args = {};
  // A step pairs the text of a question with the keys for it: "y\r" is y and Enter, "\x03" is
  // Ctrl-C. Ignored unless onTerminal is set.
  std::vector<TTerminalStep> steps = {};  // on a terminal
  int code = 0;
  std::vector<std::string> said = {};  // texts that stand in what the program printed
  std::vector<std::string> notSaid = {};
  bool hitFixed = false;
  // Compared only in rows with driverLine false.
  bool driverLineAfter = false;
  // False asks nothing about the log; it does not demand that one exists.
  bool noLog = false;  // the run wrote no fix log
};

// Standard output comes first and standard error after it. A row can so look for a text without
// saying which stream carries it, but the order of lines across the two streams is lost.
std::string Joined(const TProgramRun& run) { return run.out + run.err; }

TEST(ExitCodesTest, EachWayARunEndsHasItsCode) {
  const TCase cases[] = {
      {.name = "no command prints the help on standard error",
       .args = {},
       .code = 64,
       .said = {"Usage: tolvane [OPTIONS] <COMMAND>", "Commands:"}},
      {.name = "--help is no error", .args = {"--help"}, .code = 0, .said = {"Usage: tolvane"}},
      {.name = "an unknown command", .args = {"no-such"}, .code = 64},
      {.name = "a --drive that maps nothing",
       .args = {"--drive", "C", "scan"},
       .code = 64,
       .said = {"'C' is not a drive mapping (X=FOLDER)."}},
      {.name = "a --drive folder that is missing",
       .args = {"--drive", "Q=/nonexistent/folder", "scan"},
       .code = 64,
       .said = {"Drive folder not found"}},
      {.name = "without the driver line and a terminal the command that adds it is named",
       .driverLine = false,
       .args = {"scan", "C:\\APP"},
       .code = 3,
       .said = {"was not found in C:\\config.sys", "tolvane set-range"},
       .notSaid = {"add it now?"}},
      {.name = "rewrite-patterns is gated too",
       .driverLine = false,
       .args = {"rewrite-patterns"},
       .code = 3,
       .said = {"tolvane set-range"}},
      {.name = "the patterns listing is not gated",
       .driverLine = false,
       .args = {"patterns"},
       .code = 0,
       .said = {"There are 1 kinds"}},
      {.name = "show only reads and is not gated either",
       .driverLine = false,
       .args = {"show", "C:\\APP\\A.EXE", "2"},
       .code = 0,
       .said = {"mov ah, 0x2A"},
       .notSaid = {"was not found"}},
      {.name = "on a terminal the driver question asks, Yes adds the line and the command goes on",
       .driverLine = false,
       .onTerminal = true,
       .args = {"scan", "C:\\APP"},
       .steps = {{"add it now?", "y\r"}},
       .code = 0,
       .said = {"has been added", "restart DOSBox or the emulator", "1 instance(s) found"},
       .notSaid = {"reboot before"},
       .driverLineAfter = true},
      {.name = "on a terminal No adds nothing",
       .driverLine = false,
       .onTerminal = true,
       .args = {"scan", "C:\\APP"},
       .steps = {{"add it now?", "n\r"}},
       .code = 3,
       .notSaid = {"has been added"}},
      {.name = "a scan that finds an instance", .args = {"scan", "C:\\APP"}, .code = 0},
      {.name = "a scan that finds none", .args = {"scan", "C:\\EMPTY"}, .code = 1, .said = {"0 instance(s) found"}},
      {.name = "a scan of a file alone", .args = {"scan", "C:\\APP\\A.EXE"}, .code = 0},
      {.name = "a read-only scan", .args = {"scan", "C:\\APP", "--no-log"}, .code = 0, .noLog = true},
      {.name = "--log - is --no-log", .args = {"scan", "C:\\APP", "--log", "-"}, .code = 0, .noLog = true},
      {.name = "a fix that finds none", .args = {"fix", "C:\\EMPTY", "--yes-all"}, .code = 1},
      {.name = "fix without a terminal leaves every question unanswered",
       .args = {"fix", "C:\\APP"},
       .code = 4,
       .said = {"went unanswered", "--yes-all", "--no-all"}},
      {.name = "fix --no-all answers them",
       .args = {"fix", "C:\\APP", "--no-all"},
       .code = 0,
       .notSaid = {"went unanswered"}},
      {.name = "fix --yes-all fixes", .args = {"fix", "C:\\APP", "--yes-all"}, .code = 0, .hitFixed = true},
      {.name = "Ctrl-C at the log question",
       .logExists = true,
       .onTerminal = true,
       .args = {"scan", "C:\\APP", "--overwrite-log"},
       .steps = {{"Would you like to continue?", "\x03"}},
       .code = 130},
      {.name = "Ctrl-C at the fix question",
       .onTerminal = true,
       .args = {"fix", "C:\\APP"},
       .steps = {{"fix it now?", "\x03"}},
       .code = 130,
       .said = {"*** User stopped ***"}},
      {.name = "Ctrl-C at the driver question",
       .driverLine = false,
       .onTerminal = true,
       .args = {"scan"},
       .steps = {{"add it now?", "\x03"}},
       .code = 130,
       .notSaid = {"has been added"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each row, so neither the bytes changed by a --yes-all row nor a Config.sys
    // added by an answer carries over to the next row.
    TProgramDrive drive(c.driverLine);
    drive.Drive().Write("TOLVANE/Pattern.RVX", kPatterns);
    drive.Drive().Write("APP/A.EXE", kHit);
    // As long as kHit but without B4 2A CD 21, so the scan and the fix of C:\EMPTY find nothing
    // and exit with 1.
    drive.Drive().Write("EMPTY/NONE.EXE", "\x90\x90\x90\x90\x90\x90\x90\x90");
    if (c.logExists) drive.Drive().Write("TOLVANE/RVXFind.Log", "");
    std::vector<std::string> args = c.args;
    // Maps C: to this row's folder: {"scan", "C:\APP"} becomes {"--drive", "C=<folder>", "scan",
    // "C:\APP"}. Rows that begin with --drive test that option itself and stay as written, and an
    // empty row must stay empty to be a run without a command. The empty() check has to come
    // first, since front() on an empty vector is undefined.
    if (!args.empty() && args.front() != "--drive") args.insert(args.begin(), {"--drive", "C=" + drive.Drive().str()});
    const TProgramRun run = c.onTerminal ? RunOnTerminal(drive.Program(), args, c.steps) : drive.Run(args);
    const std::string printed = Joined(run);
    EXPECT_EQ(run.code, c.code) << printed;
    for (const std::string& text : c.said) EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;
    for (const std::string& text : c.notSaid)
      EXPECT_EQ(printed.find(text), std::string::npos) << text << "\n" << printed;
    if (c.args.empty()) {
      EXPECT_EQ(run.out, "");  // the help of a wrong line goes to standard error
    }
    // Checks both directions: a row with hitFixed needs changed bytes, and any other row fails if
    // its run touched the file.
    EXPECT_EQ(drive.Drive().Read("APP/A.EXE") != kHit, c.hitFixed);
    if (c.noLog) {
      EXPECT_FALSE(std::filesystem::exists(drive.Drive().path() / "TOLVANE" / "RVXFind.Log"));
    }
    if (!c.driverLine) {
      // The existence of the file stands for the added line: it must be there after y, and absent
      // after n, after Ctrl-C and where no question was asked.
      EXPECT_EQ(std::filesystem::exists(drive.Drive().path() / "Config.sys"), c.driverLineAfter);
    }
  }
}

}  // namespace
}  // namespace tolvane::test
