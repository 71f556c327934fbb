// The driver line in C:\Config.sys and the year handed to the resident driver.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/DosFs.h"
#include "settings/DriverInstall.h"
#include "support/DosDrive.h"
#include "support/FakeDriverPort.h"
#include "support/FileStamp.h"
#include "support/RecordingHost.h"
#include "text/Errors.h"

namespace tolvane::test {
namespace {

const std::string kHome = "C:\\TOLVANE";

// SetUp makes only the program's folder, so C:\Config.sys is absent until a test writes it. That
// folder and Config.sys are the two entries that the tests count in the root.
class DriverInstallTest : public DosDrive {
 protected:
  std::string Config() const { return drive.Read("Config.sys"); }

  // Each fake stands before the guard that refers to it: members are destroyed in reverse order,
  // so the guard goes while its fake still exists.
  TRecordingHost host;
  THostGuard hostGuard{host};
  TFakeDriverPort driver;
  dos::TDriverPortGuard portGuard{driver};
  TMainState state;  // DriverFound true unless a test says otherwise
};

// A line that names the driver is replaced whole, even a REM line; with no such line the new one
// goes on top. Years of 0 and below become 1950. Line ends come out as CR LF, also after a last
// line that had none: "FILES=30" with year -5 gives the 1950 line, then "FILES=30\r\n".
TEST_F(DriverInstallTest, TheLineIsAddedFirstOrReplacesEveryMention) {
  const struct {
    const char* name;
    std::optional<std::string> before;
    int year;
    std::string after;
  } cases[] = {
      {"no file", std::nullopt, 1980, "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1980\r\n"},
      {"no mention", "FILES=30\r\nBUFFERS=20\r\n", 1950,
       "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\r\nFILES=30\r\nBUFFERS=20\r\n"},
      {"one mention, any case", "FILES=30\r\ndevice=c:\\old\\tolvn.sys 1900\r\nBUFFERS=20\r\n", 2000,
       "FILES=30\r\nDEVICE=C:\\TOLVANE\\TOLVN.SYS 2000\r\nBUFFERS=20\r\n"},
      {"two mentions", "REM DEVICE=C:\\X\\TOLVN.SYS\r\nFILES=30\r\nDEVICEHIGH=C:\\Y\\Tolvn.Sys 1901\r\n", 1960,
       "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1960\r\nFILES=30\r\nDEVICE=C:\\TOLVANE\\TOLVN.SYS 1960\r\n"},
      {"year 0", "", 0, "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\r\n"},
      {"negative year", "FILES=30", -5, "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\r\nFILES=30\r\n"},
      {"other line ends and long lines are kept", "A\nB\r" + std::string(300, 'L') + "\r\n\r\n\x1a", 1950,
       "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\r\nA\r\nB\r\n" + std::string(300, 'L') + "\r\n\r\n\x1a\r\n"},
      // DOS reads up to the Ctrl-Z: a mention after it is no line and stays as it is.
      {"a mention after a Ctrl-Z", "FILES=30\r\n\x1a\r\nDEVICE=C:\\OLD\\TOLVN.SYS 1900\r\n", 1970,
       "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1970\r\nFILES=30\r\n\x1a\r\nDEVICE=C:\\OLD\\TOLVN.SYS 1900\r\n"},
      {"a mention before a Ctrl-Z on its line",
       "DEVICE=C:\\OLD\\TOLVN.SYS 1900\x1a"
       "DEVICE=X",
       1970,
       "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1970\x1a"
       "DEVICE=X\r\n"},
  };
  for (const auto& c : cases) {
    // Removed first, so that the case without a file does not meet the result of another.
    std::filesystem::remove(drive.path() / "Config.sys");
    if (c.before) drive.Write("Config.sys", *c.before);
    EXPECT_TRUE(InstallDriver(state, c.year)) << c.name;
    EXPECT_EQ(Config(), c.after) << c.name;
  }
  // Nothing is left beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive.path()), {}), 2);
}

// The text is compared in capitals, so "tolvn.sys" counts, and so does a line behind REM. A Ctrl-Z
// ends the search: a mention before it on the same line is found, one after it is not.
TEST_F(DriverInstallTest, FindDriverLineLooksForTheFileNameInCapitals) {
  EXPECT_FALSE(FindDriverLine());  // no file
  const struct {
    const char* contents;
    bool found;
  } cases[] = {
      {"FILES=30\r\nBUFFERS=20\r\n", false},
      {"FILES=30\r\nrem device=c:\\x\\tolvn.sys\r\n", true},
      {"DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950", true},
      {"DEVICE=C:\\TOLVANE\\TOLVN.SY", false},
      {"", false},
      {"FILES=30\r\n\x1a\r\nDEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\r\n", false},  // the text ended at the Ctrl-Z
      {"FILES=30\x1a"
       "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\r\n",
       false},
      {"DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\x1a\r\n", true},
  };
  for (const auto& c : cases) {
    // The odd case of the name on the host is deliberate: the file must be found as C:\Config.sys
    // all the same.
    drive.Write("config.SYS", c.contents);
    EXPECT_EQ(FindDriverLine(), c.found) << c.contents;
  }
}

TEST_F(DriverInstallTest, AResidentDriverReceivesTheYearAndNoBoxIsShown) {
  state.DriverFound = true;
  InstallDriver(state, 1980);
  InstallDriver(state, -1);
  // The driver gets the same replacement year as the file: -1 arrives as 1950.
  EXPECT_EQ(driver.years, (std::vector<int>{1980, 1950}));
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(driver.violations.empty()) << driver.violations.front();
  EXPECT_TRUE(host.questions.empty());
  EXPECT_EQ(driver.exitWindowsCalls, 0);
}

TEST_F(DriverInstallTest, AnAbsentDriverReceivesNothing) {
  driver.resident = false;
  state.DriverFound = true;
  InstallDriver(state, 1980);
  // DriverFound alone is not enough to send the year: the presence check is made, and without an
  // answer nothing follows it.
  EXPECT_EQ(driver.presenceChecks, 1);
  EXPECT_TRUE(driver.years.empty());
  EXPECT_TRUE(driver.violations.empty());
  EXPECT_TRUE(host.questions.empty());
}

TEST_F(DriverInstallTest, OnLinuxNoDriverAnswersAndWindowsIsNotEnded) {
  // With no fake set, the calls reach the port the program itself uses on this platform.
  dos::SetDriverPort(nullptr);
  dos::TRegisters registers{dos::kDriverQueryAX, dos::kDriverQueryBX, dos::kDriverQueryCX};
  dos::DriverPort().Interrupt(dos::kPresenceInterrupt, registers);
  EXPECT_NE(registers.AX, dos::kDriverReplyAX);
  EXPECT_FALSE(dos::ExitWindows(0, 0));
  // The fake is put back before the fixture's guard ends. The checks above do not return on
  // failure, so this line is reached.
  dos::SetDriverPort(&driver);
}

TEST_F(DriverInstallTest, AFreshLineShowsTheRebootNoticeAndOKEndsWindows) {
  state.DriverFound = false;
  const std::string notice =
      "Confirm: The TOLVN.sys device driver has been added to \"C:\\Config.sys\",\n"
      "You should reboot before using the Tolvane 2000 software";
  host.boxAnswers = {TMsgButton::OK};
  InstallDriver(state, 1950);
  EXPECT_EQ(host.questions, (std::vector<std::string>{notice}));
  EXPECT_EQ(driver.exitWindowsCalls, 1);
  EXPECT_EQ(driver.presenceChecks, 0);  // the year waits for the reboot

  // The line is already in Config.sys from the first call, yet the notice comes again: DriverFound
  // decides, not the file. No answer is left in the list, and Windows is not ended a second time.
  InstallDriver(state, 1950);  // the box closed otherwise
  EXPECT_EQ(host.questions.size(), 2u);
  EXPECT_EQ(driver.exitWindowsCalls, 1);
  EXPECT_TRUE(driver.violations.empty());
}

TEST_F(DriverInstallTest, AFailedWriteKeepsTheOldFileAndStopsBeforeBoxAndInterrupt) {
  const std::string before = "FILES=30\r\nBUFFERS=20\r\nSHELL=C:\\COMMAND.COM\r\n";
  // The third write is the one into Config.sys itself, after the old and the new content have been
  // kept, so that case also asks that the old text be there again afterwards.
  for (const auto& [op, nth, error] :
       {std::tuple{dos::TFaultOp::Write, 3, ENOSPC}, std::tuple{dos::TFaultOp::Create, 1, EIO},
        std::tuple{dos::TFaultOp::Read, 1, EIO}}) {
    drive.Write("Config.sys", before);
    // A failed create fails in both places the old content could be kept: the root and the
    // program's folder.
    const auto inject = [&, op = op, nth = nth, error = error] {
      // Copied by name in the capture list, because a lambda cannot portably capture structured
      // bindings before C++20.
      dos::InjectFault(op, nth, error);
      if (op == dos::TFaultOp::Create) dos::InjectFault(op, nth + 1, error);
    };
    // Injected once for each of the two calls. The first, with DriverFound false, would go on to
    // the box, the second to the interrupt; the counts after the loop show that neither got there.
    inject();
    state.DriverFound = false;
    EXPECT_THROW(InstallDriver(state, 1980), EInOutError);
    state.DriverFound = true;
    inject();
    try {
      InstallDriver(state, 1980);
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
      // The first 15 characters are the file's name, a colon and a space; the reason after them
      // differs with the fault.
      EXPECT_EQ(e.Message().substr(0, 15), "C:\\Config.sys: ");
    }
    EXPECT_EQ(Config(), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive.path()), {}), 2);
  }
  EXPECT_TRUE(host.questions.empty());
  EXPECT_EQ(driver.presenceChecks, 0);
}

// What is left beside C:\Config.sys or in the program's folder by a rewrite.
std::vector<std::string> SideFiles(const std::filesystem::path& drive) {
  // The prefix is compared with its case, so Config.sys is not taken for a side file. The
  // program's folder must exist, or the iterator throws.
  std::vector<std::string> found;
  for (const auto& folder : {drive, drive / "TOLVANE"})
    for (const auto& item : std::filesystem::directory_iterator(folder))
      if (item.path().filename().string().rfind("CONFIG.$", 0) == 0) found.push_back(item.path().string());
  return found;
}

TEST_F(DriverInstallTest, TheFileKeepsItsIdentityModeAndLinksAndTheRootNeedNotTakeNewFiles) {
  const std::string before = "FILES=30\r\n";
  drive.Write("Config.sys", before);
  std::filesystem::create_directories(drive.path() / "TOLVANE");
  chmod(HostPath("Config.sys").c_str(), 0640);
  // A second name for the same file shows whether the rewrite is done in place: a new file renamed
  // over Config.sys would leave LINKED.SYS with the old text and give another inode.
  ASSERT_EQ(link(HostPath("Config.sys").c_str(), HostPath("LINKED.SYS").c_str()), 0);
  const struct stat old = StatOf(HostPath("Config.sys"));
  // Only the first create fails, so the old content can still be kept in the program's folder.
  // With both refused, the rewrite stops, as in
  // AFailedWriteKeepsTheOldFileAndStopsBeforeBoxAndInterrupt.
  dos::InjectFault(dos::TFaultOp::Create, 1, EACCES);  // the root takes no new file
  InstallDriver(state, 1980);
  const std::string after = "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1980\r\n" + before;
  EXPECT_EQ(Config(), after);
  EXPECT_EQ(drive.Read("LINKED.SYS"), after);
  const struct stat now = StatOf(HostPath("Config.sys"));
  EXPECT_EQ(now.st_ino, old.st_ino);
  EXPECT_EQ(now.st_uid, old.st_uid);
  EXPECT_EQ(now.st_mode, old.st_mode);
  EXPECT_TRUE(SideFiles(drive.path()).empty());
}

TEST_F(DriverInstallTest, ARewriteKilledAtAnyStepIsCompletedByTheNextAndLosesNoLine) {
  const std::string before = "FILES=30\r\nBUFFERS=20\r\nSHELL=C:\\COMMAND.COM\r\n";
  const std::string after = "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1980\r\n" + before;
  std::filesystem::create_directories(drive.path() / "TOLVANE");
  int points = 0;
  for (const dos::TFaultOp op : {dos::TFaultOp::Write, dos::TFaultOp::Create, dos::TFaultOp::Open}) {
    // Each round moves the kill one operation further, starting again from the old text, until the
    // rewrite ends before the nth. The limit of 50 keeps a rewrite that never ends from looping
    // on.
    for (int n = 1; n < 50; ++n) {
      drive.Write("Config.sys", before);
      // Output still in the buffers would be copied into the child and could be printed twice.
      std::fflush(nullptr);
      const pid_t child = fork();
      if (child == 0) {
        // Set in the child alone, so the parent's own rewrite below runs without a fault.
        dos::InjectFault(op, n, dos::kFaultKill);
        try {
          InstallDriver(state, 1980);
        } catch (...) {
        }
        // Reached with or without an exception. Falling through instead would leave a second
        // process running the rest of the test on the same drive.
        _exit(3);
      }
      int status = 0;
      waitpid(child, &status, 0);
      if (WIFEXITED(status)) break;  // the rewrite no longer reaches the nth operation
      ++points;
      // Killed: what the next start sees still mentions the driver or not, whole; the next
      // rewrite then leaves the file complete and nothing beside it.
      const std::string seen = Config();
      // Config.sys may be half written only while a kept copy exists to complete it from.
      EXPECT_TRUE(seen == before || seen == after || !SideFiles(drive.path()).empty()) << n;
      InstallDriver(state, 1980);
      EXPECT_EQ(Config(), after) << n;
      EXPECT_TRUE(SideFiles(drive.path()).empty()) << n;
    }
  }
  // Without this, a loop in which no child was ever killed would pass having checked nothing.
  EXPECT_GT(points, 0);
}

// A kept copy of an old rewrite is never preferred to a Config.sys that changed after it: the
// rewrite stops and names it, the start-up check reads Config.sys as DOS does.
TEST_F(DriverInstallTest, AStaleKeptCopyIsShownNeverPreferred) {
  const std::string mine = "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\r\nFILES=40\r\nREM added later\r\n";
  drive.Write("Config.sys", mine);
  // The kept copy lacks the driver line and the later lines, so it can't be the state before an
  // unfinished rewrite of this Config.sys. FindDriverLine still answers true, from Config.sys.
  drive.Write("CONFIG.$TV", "FILES=30\r\n");
  EXPECT_TRUE(FindDriverLine());
  try {
    InstallDriver(state, 1980);
    ADD_FAILURE() << "no error";
  } catch (const TUserException& e) {
    EXPECT_NE(e.Message().find("C:\\CONFIG.$TV holds C:\\Config.sys as it was"), std::string::npos) << e.Message();
  }
  // The refusal touches neither file, so the user can compare the two.
  EXPECT_EQ(Config(), mine);
  EXPECT_EQ(drive.Read("CONFIG.$TV"), "FILES=30\r\n");
  // Once the user has decided, the rewrite goes on from Config.sys.
  std::filesystem::remove(drive.path() / "CONFIG.$TV");
  InstallDriver(state, 1980);
  EXPECT_EQ(Config(), "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1980\r\nFILES=40\r\nREM added later\r\n");
}

// A full disk: every write from the nth on fails (the old content kept, the new content kept, the
// write in place).
TEST_F(DriverInstallTest, AFailedRewriteGivesItsRealReason) {
  const std::string before = "FILES=30\r\n";
  for (int n = 1; n <= 3; ++n) {
    drive.Write("Config.sys", before);
    // Eight writes in a row fail, so attempts to clean up or put back meet the full disk too; the
    // message must still give the first reason.
    for (int k = n; k < n + 8; ++k) dos::InjectFault(dos::TFaultOp::Write, k, ENOSPC);
    try {
      InstallDriver(state, 1980);
      ADD_FAILURE() << n;
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Message(), "C:\\Config.sys: Disk full") << n;
    }
    // Faults that were not reached are still pending and would hit the next rewrite, which has to
    // succeed despite what the failed one left.
    dos::ClearFaults();
    EXPECT_EQ(Config(), before) << n;
    InstallDriver(state, 1980);
    EXPECT_EQ(Config(), "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1980\r\n" + before) << n;
  }
}

TEST_F(DriverInstallTest, AConfigSysOverTheCapIsRefusedByName) {
  // One byte over the cap: 1024 * 1024 is 1048576, the number in the message.
  drive.Write("Config.sys", std::string(1024 * 1024 + 1, 'x'));
  try {
    InstallDriver(state, 1980);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "C:\\Config.sys: larger than 1048576 bytes, the most read of it at once");
  }
}

TEST_F(DriverInstallTest, AReadOnlyConfigSysIsRefusedAndItsModeKeptOtherwise) {
  drive.Write("Config.sys", "FILES=30\r\n");
  const std::string file = (drive.path() / "Config.sys").string();
  chmod(file.c_str(), 0444);
  EXPECT_THROW(InstallDriver(state, 1980), EInOutError);
  EXPECT_EQ(Config(), "FILES=30\r\n");

  // 0640 is not what a new file gets under the usual umask of 022 (0644), so a file made afresh
  // would show.
  chmod(file.c_str(), 0640);
  InstallDriver(state, 1980);
  struct stat st;
  stat(file.c_str(), &st);
  // The mask drops the file type bits, which st_mode holds as well.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Config(), "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1980\r\nFILES=30\r\n");
}

TEST(StartYearTest, TheYearRangeDialogsCheck) {
  // Both limits are allowed, and a leading zero does not make the number octal: "0100" is 100.
  for (const auto& [text, year] : {std::pair{"100", 100}, {"9900", 9900}, {"1950", 1950}, {"0100", 100}})
    EXPECT_EQ(CheckStartYear(text), year) << text;
  // These are valid integers, up to the largest 32-bit one, and fail on the range alone, so the
  // box text is expected and not a conversion error.
  for (const char* text : {"99", "9901", "-1950", "0", "2147483647"}) {
    try {
      CheckStartYear(text);
      ADD_FAILURE() << text;
    } catch (const TUserException& e) {
      EXPECT_EQ(e.BoxText(), "Error! Starting year must between 100-9900.");
    }
  }
  // Spaces are not trimmed, and a number too large is no integer: 4294969246 is 2^32 + 1950, which
  // a parse that wraps at 32 bits would accept as 1950.
  for (const char* text : {"", "abc", "19 50", " 1950", "1950 ", "-", "4294969246"}) {
    try {
      CheckStartYear(text);
      ADD_FAILURE() << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid integer value");
    }
  }
}

}  // namespace
}  // namespace tolvane::test
