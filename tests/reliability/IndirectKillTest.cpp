// A Fix through a copy killed at each of its writes in turn (in a child process, through the fault
// seam), then Undo. The program is read-only and runs, so the fix goes to a copy and a COPY line of
// COPYFILE.BAT. DOS copies onto no read-only file: wherever the kill fell, a program that a COPY
// line is to replace must be writable after the next run has put back what the kill left, or the
// fix would never arrive under DOS while the log holds it. A program that no line names has its
// mode back, and every copy a line names has the program's mode and time, as a finished run
// leaves it.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>

#include "ReliabilityDrive.h"
#include "platform/DosFs.h"
#include "support/BusyProgram.h"
#include "text/TextFile.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

constexpr int kNotReached = 3;  // the child's exit code when the run never reached the kill point
constexpr mode_t kProgramMode = 0555;

struct TStamp {
  mode_t mode = 0;
  timespec time{};
};

TStamp StampOf(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(stat(file.c_str(), &st), 0) << file;
  return {static_cast<mode_t>(st.st_mode & 07777), st.st_mtim};
}

class IndirectKillTest : public ReliabilityDrive {
 protected:
  void SetUp() override {
    ReliabilityDrive::SetUp();
    program_ = drive.path() / "BUSY" / "RUN.EXE";
    fs::create_directories(program_.parent_path());
    original_ = ReadHostFile("/bin/sleep") + WithInstances(2000, {100, 1200});
    WriteHostFile(program_, original_);
    fs::permissions(program_, fs::perms(kProgramMode));
    const timespec times[2] = {{915192000, 0}, {915192000, 123456789}};  // 1 Jan 1999
    ASSERT_EQ(utimensat(AT_FDCWD, program_.c_str(), times, 0), 0);
    programTime_ = times[1];
    busy_.emplace(program_);
    state.EditDir = "C:\\BUSY";
    state.BackUpIf = false;
  }
  void TearDown() override {
    busy_.reset();
    ReliabilityDrive::TearDown();
  }

  // The program as it was, with no side file, log, journal or COPYFILE.BAT beside it.
  void Reset() {
    for (const auto& item : fs::directory_iterator(program_.parent_path()))
      if (item.path() != program_) fs::remove(item.path());
    std::error_code ec;
    for (const char* name : {"RVXFind.Log", "COPYFILE.BAT", "FIXMODES.JNL"})
      fs::remove(drive.path() / "TOLVANE" / name, ec);
    fs::permissions(program_, fs::perms(kProgramMode));
  }
  // The first Fix, killed at the nth write. False when it ended without reaching it.
  bool FixKilledAt(int n) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      host.modAnswers = {TModAnswer::Modify};
      dos::InjectFault(dos::TFaultOp::Write, n, dos::kFaultKill);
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

  fs::path program_;
  std::string original_;
  timespec programTime_{};
  std::optional<TBusyProgram> busy_;  // the program runs: it refuses writing
};

TEST_F(IndirectKillTest, AProgramACopyLineReplacesStaysWritableAfterTheKill) {
  ASSERT_TRUE(busy_->Running());
  int points = 0;
  int withLine = 0;
  for (int n = 1; n < 400; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    Reset();
    if (!FixKilledAt(n)) break;
    ++points;
    // Undo runs first what the next run of the user would: the journal's recovery.
    host.modAnswers = {};
    const TOutcome undo = RunUndo();
    if (fs::exists(drive.path() / "TOLVANE" / "RVXFind.Log")) {
      EXPECT_FALSE(undo.failed) << undo.message;
    }
    EXPECT_EQ(ReadHostFile(program_), original_);
    const TStamp program = StampOf(program_);
    EXPECT_EQ(program.time.tv_sec, programTime_.tv_sec);
    EXPECT_EQ(program.time.tv_nsec, programTime_.tv_nsec);
    const std::vector<fs::path> copies = BusyProgramCopies();
    if (copies.empty()) {
      EXPECT_EQ(program.mode, kProgramMode) << "no COPY line names the program: its mode is back";
    } else {
      ++withLine;
      EXPECT_EQ(program.mode, kProgramMode | S_IWUSR) << "a COPY line is to replace the program: it stays writable";
    }
    for (const fs::path& copy : copies) {
      ASSERT_TRUE(fs::exists(copy)) << copy;
      const TStamp stamp = StampOf(copy);
      EXPECT_EQ(stamp.mode, kProgramMode) << copy;
      EXPECT_EQ(stamp.time.tv_sec, programTime_.tv_sec) << copy;
      EXPECT_EQ(stamp.time.tv_nsec, programTime_.tv_nsec) << copy;
      EXPECT_EQ(ReadHostFile(copy), original_) << copy << ": Undo restores the copy";
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(points, 0);
  EXPECT_GT(withLine, 0) << "no kill fell after the COPY line";
  std::printf("[ figures  ] fix through a copy killed at each write: %d points passed, %d after the COPY line\n",
              points, withLine);

  // Run to its end, the Fix leaves the same: the program writable, the copy as the program was.
  Reset();
  host.modAnswers = {TModAnswer::Modify};
  ASSERT_FALSE(RunFix().failed);
  ASSERT_EQ(BusyProgramCopies().size(), 1u);
  EXPECT_EQ(StampOf(program_).mode, kProgramMode | S_IWUSR);
  EXPECT_EQ(StampOf(BusyProgramCopies()[0]).mode, kProgramMode);
}

}  // namespace
}  // namespace tolvane::test
