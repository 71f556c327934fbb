// A second Ctrl-C (or SIGTERM, SIGHUP) ends a run that is still under way once the grace period
// is over, with "*** User stopped ***" and the summary, but never inside a part that must stay
// whole (a log entry, a file being written); one signal alone only asks the run to stop.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "cli/TerminalHost.h"
#include "host/Feedback.h"
#include "host/Unbreakable.h"
#include "support/StreamText.h"

namespace tolvane::test {
namespace {

using namespace tolvane::cli;

enum class TStuck { OutsideAnyPart, InsideAPart };

struct TCase {
  const char* name;
  TStuck stuck;
  int signal;
  int signals;
};

void PrintTo(const TCase& c, std::ostream* out) { *out << c.name; }

class SecondSignalTest : public ::testing::TestWithParam<TCase> {
 protected:
  // A child with a run under way that never comes to an event point (as on a drive that stopped
  // answering), stuck where the case says. The child writes a byte to `ready` when it is there
  // and for each signal it took (so that no two signals are sent while one is pending, which
  // would make them one); inside a part, it finishes the part once the parent writes to
  // `release`.
  pid_t StartStuckRun() {
    EXPECT_EQ(pipe(ready_), 0);
    EXPECT_EQ(pipe(release_), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child != 0) {
      close(ready_[1]);  // the child's end alone: its exit ends the parent's read
      ready_[1] = -1;
      return child;
    }
    TTerminalStreams streams;
    streams.out = out_;
    streams.err = out_;
    TTerminalHost host(streams);
    THostGuard guard(host);
    TTerminalHost::InstallInterruptHandler();
    TTerminalHost::SetGracePeriod(std::chrono::nanoseconds(0));
    const TEndingSummary summary([] { AddMessage("9 File(s) Searched"); });
    char byte = 'r';
    int told = 0;
    const auto tellSignals = [&] {
      for (; told < TTerminalHost::SignalsTaken(); ++told)
        if (write(ready_[1], &byte, 1) != 1) _exit(3);
    };
    if (GetParam().stuck == TStuck::InsideAPart) {
      const TUnbreakable part;
      AddMessage("part begun");
      if (write(ready_[1], &byte, 1) != 1) _exit(3);
      for (pollfd released{release_[0], POLLIN, 0}; poll(&released, 1, 10) <= 0;) tellSignals();
      AddMessage("part done");
    } else if (write(ready_[1], &byte, 1) != 1) {
      _exit(3);
    }
    for (;;) {
      tellSignals();
      poll(nullptr, 0, 10);
    }
  }

  std::FILE* out_ = std::tmpfile();
  int ready_[2] = {-1, -1};
  int release_[2] = {-1, -1};
};

TEST_P(SecondSignalTest, EndsTheRunBetweenPartsWithTheSummary) {
  const TCase& c = GetParam();
  const pid_t child = StartStuckRun();
  ASSERT_GT(child, 0);
  char byte = 0;
  ASSERT_EQ(read(ready_[0], &byte, 1), 1);
  for (int i = 0; i < c.signals; ++i) {
    kill(child, c.signal);
    ASSERT_GE(read(ready_[0], &byte, 1), 0);  // taken (or, the last one, the child ended)
  }
  // Whatever happens in a while, the child must not end: one signal ends nothing, and a part
  // under way is finished first.
  if (c.signals < 2 || c.stuck == TStuck::InsideAPart) {
    usleep(300 * 1000);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "ended early";
  }
  if (c.stuck == TStuck::InsideAPart) {
    ASSERT_EQ(write(release_[1], &byte, 1), 1);
  }
  if (c.signals < 2) kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::string text = Contents(out_);
  if (c.signals < 2) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(text.find("*** User stopped ***"), std::string::npos) << text;
  } else {
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const std::string part = c.stuck == TStuck::InsideAPart ? "part begun\npart done\n" : "";
    EXPECT_EQ(text, part + "*** User stopped ***\n9 File(s) Searched\n");
  }
  for (const int fd : {ready_[0], release_[0], release_[1]}) close(fd);
  std::fclose(out_);
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondSignalTest,
                         ::testing::Values(TCase{"TwoCtrlCStuckOutsideAnyPart", TStuck::OutsideAnyPart, SIGINT, 2},
                                           TCase{"TwoCtrlCStuckInsideAPart", TStuck::InsideAPart, SIGINT, 2},
                                           TCase{"TwoTermsOutsideAnyPart", TStuck::OutsideAnyPart, SIGTERM, 2},
                                           TCase{"OneCtrlCEndsNothing", TStuck::OutsideAnyPart, SIGINT, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane::test
