// A Fix killed at each of its writes and creates in turn (in a child process, through the fault
// seam), then a second Fix over what it left, then Undo: every file comes back, also without
// backups.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "ReliabilityDrive.h"
#include "platform/DosFs.h"

namespace tolvane::test {
namespace {

constexpr int kNotReached = 3;  // the child's exit code when the run never reached the kill point

struct TKillKind {
  dos::TFaultOp op;
  const char* name;
};

void PrintTo(const TKillKind& kind, std::ostream* out) { *out << kind.name; }

class KillSweepTest : public ReliabilityDrive, public ::testing::WithParamInterface<TKillKind> {
 protected:
  // The first Fix, killed at the nth operation of the kind. False when it ended without reaching it.
  bool FixKilledAt(int n) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      dos::InjectFault(GetParam().op, n, dos::kFaultKill);
      RunFix();
      _exit(kNotReached);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), kNotReached);
      return false;
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    return true;
  }
  // The backups shorter than their file's original: a copy the kill cut short and nobody removed.
  std::string ShortBackups() const {
    std::string found;
    for (const auto& [relative, original] : originals)
      for (const std::filesystem::path& backup : SideFiles(relative, "._2"))
        if (std::filesystem::file_size(backup) < original.size()) found += backup.filename().string() + " ";
    return found;
  }
};

TEST_P(KillSweepTest, ASecondFixAfterAKillAndThenUndoBringEveryFileBack) {
  for (const bool backups : {false, true}) {
    SCOPED_TRACE(backups ? "with backups" : "without backups");
    int points = 0;
    for (int n = 1; n < 400; ++n) {
      SCOPED_TRACE(std::string("killed at ") + GetParam().name + " " + std::to_string(n));
      BuildTree();
      state.BackUpIf = backups;
      if (!FixKilledAt(n)) break;
      ++points;
      const TOutcome second = RunFix();
      EXPECT_FALSE(second.failed) << second.message;
      // The second run backs up again each file the first left unchanged, and takes away the
      // backup the kill cut short.
      EXPECT_EQ(ShortBackups(), "");
      const TOutcome undo = RunUndo();
      EXPECT_FALSE(undo.failed) << undo.message;
      EXPECT_EQ(Unrestorable(false, false), "");
      if (HasFailure()) break;
    }
    EXPECT_GT(points, 0);
    std::printf("[ figures  ] fix killed at each %s, %s: %d points passed\n", GetParam().name,
                backups ? "backups on" : "backups off", points);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KillSweepTest,
                         ::testing::Values(TKillKind{dos::TFaultOp::Write, "write"},
                                           TKillKind{dos::TFaultOp::Create, "create"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane::test
