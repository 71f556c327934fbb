// LogHit: the pane line and the exact bytes of a log entry, changed and unchanged.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "fixlog/LogHit.h"
#include "fixlog/OutputSlot.h"
#include "patterns/TMMatch.h"
#include "platform/DosFs.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"
#include "text/Errors.h"

namespace tolvane {
namespace {

using test::TRecordingHost;
using test::TTempDir;

class LogHitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dos::MapDrive('C', drive.str());
    record.Name = "REC1";
    OpenOutput(LogSlot, "C:\\RVXFIND.LOG");
  }
  void TearDown() override { CloseOutput(LogSlot); }
  std::string Log() {
    CloseOutput(LogSlot);
    return drive.Read("RVXFIND.LOG");
  }

  TTempDir drive;
  TRecordingHost host;
  THostGuard guard{host};
  TMMatch record;
  std::int32_t foundInstances = 0;  // the run's count that the pane line shows
};

TEST_F(LogHitTest, AnUnchangedInstanceHasHeadBeforeDumpAndEmptyLine) {
  foundInstances = 1;
  LogHit("C:\\APP\\A.EXE", 5, "11 22 ", "", record.Name, foundInstances);
  foundInstances = 1234;
  LogHit("C:\\APP\\B.EXE", 968, "33 ", "", record.Name, foundInstances);
  EXPECT_EQ(host.messages, (std::vector<std::string>{"  1 C:\\APP\\A.EXE,5", "1234 C:\\APP\\B.EXE,968"}));
  EXPECT_EQ(Log(),
            "Find In C:\\APP\\A.EXE at 5, (REC1)\r\n11 22 \r\n\r\n"
            "Find In C:\\APP\\B.EXE at 968, (REC1)\r\n33 \r\n\r\n");
}

TEST_F(LogHitTest, AChangedInstanceAddsReplWithAndTheAfterDump) {
  foundInstances = 3;
  LogHit("C:\\APPS\\DEMO.EXE", 5, "11 22 33 44 \r\n55 ", "11 22 55 66 ", record.Name, foundInstances);
  LogHit("C:\\APPS\\DEMO.EXE", 4064, "77 ", "88 ", record.Name, foundInstances);
  EXPECT_EQ(host.messages,
            (std::vector<std::string>{"  3 C:\\APPS\\DEMO.EXE,   5 Modified", "  3 C:\\APPS\\DEMO.EXE,4064 Modified"}));
  EXPECT_EQ(Log(),
            "Find In C:\\APPS\\DEMO.EXE at 5, (REC1)\r\n11 22 33 44 \r\n55 \r\nRepl With \r\n11 22 55 66 \r\n\r\n"
            "Find In C:\\APPS\\DEMO.EXE at 4064, (REC1)\r\n77 \r\nRepl With \r\n88 \r\n\r\n");
}

// The log may grow by at most extra bytes while this lives: a write that would pass that is cut
// short there, as on a full disk (the signal a process gets for it is ignored meanwhile).
class TLogRoom {
 public:
  explicit TLogRoom(rlim_t extra, rlim_t logSize) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limited{logSize + extra, old_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~TLogRoom() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  TLogRoom(const TLogRoom&) = delete;
  TLogRoom& operator=(const TLogRoom&) = delete;

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = SIG_DFL;
};

// An entry that does not reach the log whole is taken back, whether its write failed at once or
// was cut short part of the way (in its head line, in a dump, before its last line), and the
// lines after it start where it started: no hole, no rest of the cut entry.
TEST_F(LogHitTest, AnEntryCutShortIsTakenBackAndTheNextStartsInItsPlace) {
  foundInstances = 1;
  LogHit("C:\\A.EXE", 1, "11 22 ", "33 44 ", record.Name, foundInstances);
  const std::string first = "Find In C:\\A.EXE at 1, (REC1)\r\n11 22 \r\nRepl With \r\n33 44 \r\n\r\n";
  const std::string cut = "Find In C:\\B.EXE at 2, (REC1)\r\n55 \r\nRepl With \r\n66 \r\n\r\n";
  const auto fails = [&] {
    try {
      WriteHitEntry("C:\\B.EXE", 2, "55 ", "66 ", record.Name);
    } catch (const TUserException& e) {
      return e.Message();
    }
    return std::string("no error");
  };
  dos::InjectFault(dos::TFaultOp::Write, 1, ENOSPC);
  EXPECT_EQ(fails(), "Log File C:\\RVXFIND.LOG write error");
  dos::ClearFaults();
  for (const std::size_t room : {std::size_t{0}, std::size_t{10}, cut.find("55"), cut.find("66") + 1, cut.size() - 1}) {
    SCOPED_TRACE(room);
    const TLogRoom limited(room, first.size());
    EXPECT_EQ(fails(), "Log File C:\\RVXFIND.LOG write error");
  }
  WriteHitEntry("C:\\C.EXE", 3, "77 ", "", record.Name);
  WriteLine(LogSlot, "after");
  EXPECT_EQ(Log(), first + "Find In C:\\C.EXE at 3, (REC1)\r\n77 \r\n\r\nafter\r\n");
}

}  // namespace
}  // namespace tolvane
