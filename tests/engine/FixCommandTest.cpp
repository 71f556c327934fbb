// tolvane fix through the built program, on a drive of its own without a terminal: only an
// explicit answer changes a file; Fix then Undo gives every file back; a running program goes
// the indirect route with its COPYFILE.BAT line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/BusyProgram.h"
#include "support/FileStamp.h"
#include "support/ProgramDrive.h"
#include "support/TempDir.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using test::TTempDir;
using TRun = test::TProgramRun;

// REC1 turns 11 22 33 44 into 11 22 55 66; ELF turns the magic of an ELF program into 7F 45 4C 47.
constexpr const char* kPatterns =
    "@ S1\r\n11 22\r\n# REC1 1\r\n11 22 33 44\r\n?? ?? 55 66\r\n"
    "@ S2\r\n7F 45 4C\r\n# ELF 2\r\n7F 45 4C 46\r\n?? ?? ?? 47\r\n";
// The odd nanosecond part makes a lost fraction show: a tool that puts back whole seconds only
// would pass the tv_sec check and fail the tv_nsec one.
constexpr timespec kTime{900000000, 123456789};

class FixCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { drive.Write("TOLVANE/Pattern.RVX", kPatterns); }

  TRun Tolvane(const std::vector<std::string>& args) { return tolvane.Run(args); }

  // Takes a path below the drive's root. A leading slash would make it absolute, and operator/
  // would then drop the drive's own path.
  fs::path HostPath(std::string_view relative) const { return drive.path() / std::string(relative); }
  std::string Read(std::string_view relative) const { return drive.Read(relative); }
  bool Exists(std::string_view relative) const { return fs::exists(HostPath(relative)); }

  // 0x90 filler with the found bytes at each offset, given a mode and a time to the nanosecond.
  std::string Program(std::string_view relative, std::size_t size, const std::vector<std::size_t>& offsets,
                      mode_t mode = 0644) const {
    // The filler holds none of the bytes the two records look for, so hits come only from the
    // offsets given. Each offset must leave four bytes before the end: closer to it the string
    // would grow past size, and beyond it replace throws.
    std::string bytes(size, '\x90');
    for (const std::size_t at : offsets) bytes.replace(at, 4, "\x11\x22\x33\x44");
    drive.Write(relative, bytes);
    // Stamped last, because writing the file sets a new modification time.
    Stamp(relative, mode);
    return bytes;
  }
  void Stamp(std::string_view relative, mode_t mode) const { test::Stamp(HostPath(relative), mode, kTime); }
  struct stat Stat(std::string_view relative) const {
    return test::StatOf(HostPath(relative));
  }
  void ExpectModeAndTime(std::string_view relative, mode_t mode) const {
    const struct stat st = Stat(relative);
    // The mask drops the file type bits of st_mode and leaves the permission bits.
    EXPECT_EQ(st.st_mode & 07777, mode) << relative;
    EXPECT_EQ(st.st_mtim.tv_sec, kTime.tv_sec) << relative;
    EXPECT_EQ(st.st_mtim.tv_nsec, kTime.tv_nsec) << relative;
  }

  // A copy of a real program, running, so that it cannot be opened for writing (even by root).
  void RunProgram(std::string_view relative) {
    fs::create_directories(HostPath(relative).parent_path());
    test::CopySleepTo(HostPath(relative));
    // Started only after the copy is complete, since a file being executed refuses to be opened
    // for writing.
    running.emplace(HostPath(relative));
    ASSERT_TRUE(running->Running()) << "the program did not start";
  }

  test::TProgramDrive tolvane;
  // Bound to the drive inside tolvane, so tolvane has to be declared first: members are
  // initialised in order of declaration.
  const TTempDir& drive = tolvane.Drive();
  // Empty in tests that need no running program. As the last member it is destroyed first, before
  // the drive its file lies on.
  std::optional<test::TBusyProgram> running;
};

TEST_F(FixCommandTest, YesAllThenUndoGivesEveryFileBackWithItsModeAndTime) {
  const std::string a = Program("APPS/A.EXE", 3000, {100, 1500, 2900});
  const std::string b = Program("APPS/SUB/B.DLL", 400, {300}, 0444);
  const std::string c = Program("APPS/C.COM", 700, {}, 0755);

  const TRun fix = Tolvane({"fix", "C:\\APPS", "--yes-all"});
  ASSERT_EQ(fix.code, 0) << fix.err;
  // Reported positions lie 32 bytes before the hit: offsets 100, 1500 and 2900 give 68, 1468 and
  // 2868, and 300 in B.DLL gives 268. Instance numbers run on across files, the backup line comes
  // once per file ahead of its first change, and C.COM counts as searched though it has no hit.
  EXPECT_EQ(fix.out,
            "Search & Fix Y2k In files \"C:\\APPS\\*.*\"\n"
            "Count 3 file(s),0.00 MB are scanning\n"
            "Backup file \"C:\\APPS\\A.EXE\" to \"C:\\APPS\\A._20\"\n"
            "  1 C:\\APPS\\A.EXE,  68 Modified\n"
            "  2 C:\\APPS\\A.EXE,1468 Modified\n"
            "  3 C:\\APPS\\A.EXE,2868 Modified\n"
            "Backup file \"C:\\APPS\\SUB\\B.DLL\" to \"C:\\APPS\\SUB\\B._20\"\n"
            "  4 C:\\APPS\\SUB\\B.DLL, 268 Modified\n"
            "3 File(s) Searched 4 instance(s) found in 2 File(s)\n"
            "               4 instance(s) modified in 2 File(s)\n");
  EXPECT_NE(Read("APPS/A.EXE"), a);
  EXPECT_EQ(Read("APPS/A._20"), a);
  EXPECT_EQ(Read("APPS/SUB/B._20"), b);
  // B.DLL was read-only, so the fix had to write it and still leave it at 0444 with its old time.
  ExpectModeAndTime("APPS/SUB/B.DLL", 0444);

  const TRun undo = Tolvane({"undo", "C:\\APPS"});
  ASSERT_EQ(undo.code, 0) << undo.err;
  EXPECT_EQ(Read("APPS/A.EXE"), a);
  EXPECT_EQ(Read("APPS/SUB/B.DLL"), b);
  EXPECT_EQ(Read("APPS/C.COM"), c);
  ExpectModeAndTime("APPS/A.EXE", 0644);
  ExpectModeAndTime("APPS/SUB/B.DLL", 0444);
  ExpectModeAndTime("APPS/C.COM", 0755);

  // A second Undo finds the old bytes in place and writes nothing.
  const TRun again = Tolvane({"undo", "C:\\APPS"});
  ASSERT_EQ(again.code, 0) << again.err;
  // Undo names the first byte that the record changes, not the start of the lead-in: REC1 keeps 11
  // 22, so the hit at 100 differs from 102 on, where Fix reported 68.
  EXPECT_NE(again.out.find("File \"C:\\APPS\\A.EXE\" has been fixed at position 102"), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find("has been restored"), std::string::npos) << again.out;
  EXPECT_EQ(Read("APPS/A.EXE"), a);
  ExpectModeAndTime("APPS/A.EXE", 0644);
}

TEST_F(FixCommandTest, NothingChangesWithoutAnExplicitYes) {
  struct TCase {
    std::vector<std::string> args;
    bool fixed;
    bool backup;
    int code;
  } cases[] = {
      // No terminal: the question is closed, which is No, and the code says it went unanswered.
      {{"fix", "C:\\APPS"}, false, false, 4},
      {{"fix", "C:\\APPS", "--no-all"}, false, false, 0},
      {{"fix", "C:\\APPS", "--yes-all", "--no-backup"}, true, false, 0},
      {{"fix", "--yes-all", "C:\\APPS"}, true, true, 0},
  };
  for (const TCase& c : cases) {
    // The option is the third argument in the middle cases. The last case puts it before the
    // directory to show that the order is free, so its trace reads C:\APPS.
    SCOPED_TRACE(c.args.size() > 2 ? c.args[2] : "no answer");
    // Each case starts afresh: a leftover A._20 would pass for this case's backup, and old log
    // entries for this case's own.
    fs::remove_all(HostPath("APPS"));
    fs::remove(HostPath("TOLVANE/RVXFind.Log"));
    const std::string a = Program("APPS/A.EXE", 500, {100, 300});
    const TRun run = Tolvane(c.args);
    ASSERT_EQ(run.code, c.code) << run.err;
    EXPECT_EQ(Read("APPS/A.EXE") != a, c.fixed);
    EXPECT_EQ(Exists("APPS/A._20"), c.backup);
    const std::string log = Read("TOLVANE/RVXFind.Log");
    // Both hits, at 100 and 300, are logged whatever the answer; only the "Repl With" part depends
    // on the fix.
    EXPECT_NE(log.find("Find In C:\\APPS\\A.EXE at 68, (REC1)"), std::string::npos);
    EXPECT_NE(log.find("Find In C:\\APPS\\A.EXE at 268, (REC1)"), std::string::npos);
    EXPECT_EQ(log.find("Repl With ") != std::string::npos, c.fixed);
    if (!c.fixed) ExpectModeAndTime("APPS/A.EXE", 0644);
  }
}

TEST_F(FixCommandTest, ARunningProgramIsFixedThroughACopyAndCOPYFILEBAT) {
  RunProgram("APPS/SLEEP.EXE");
  const std::string original = Read("APPS/SLEEP.EXE");

  const TRun run = Tolvane({"fix", "C:\\APPS", "--yes-all", "--indirect", "modify"});
  ASSERT_EQ(run.code, 0) << run.err;

  const std::string notice = "Undirectly modify used,please run \"C:\\TOLVANE\\COPYFILE.BAT\"\n";
  // The work moves to the copy: SLEEP.~20 is made first, then backed up, then changed. The ELF hit
  // is at offset 0, with no 32 bytes before it, so the position stays 0.
  EXPECT_NE(run.out.find("copy file \"C:\\APPS\\SLEEP.EXE\" to \"C:\\APPS\\SLEEP.~20\"\n"
                         "Backup file \"C:\\APPS\\SLEEP.~20\" to \"C:\\APPS\\SLEEP._20\"\n"
                         "  1 C:\\APPS\\SLEEP.~20,   0 Modified\n"),
            std::string::npos)
      << run.out;
  // The notice is the last line, printed once.
  ASSERT_GE(run.out.size(), notice.size());
  EXPECT_EQ(run.out.substr(run.out.size() - notice.size()), notice);
  // find gives the first occurrence; when that is also the one at the very end, the notice was
  // printed once.
  EXPECT_EQ(run.out.find(notice), run.out.size() - notice.size());

  EXPECT_EQ(Read("TOLVANE/COPYFILE.BAT"), "COPY C:\\APPS\\SLEEP.~20 C:\\APPS\\SLEEP.EXE\r\n");
  // The running program keeps its bytes; the change reaches it only when the batch line copies
  // SLEEP.~20 over it.
  EXPECT_EQ(Read("APPS/SLEEP.EXE"), original);
  EXPECT_EQ(Read("APPS/SLEEP._20"), original);
  std::string patched = original;
  // The ELF record keeps the first three bytes and turns the fourth from 46 into 47, which is 'G'.
  // Comparing the whole file also shows that nothing else was altered.
  patched[3] = 'G';
  EXPECT_EQ(Read("APPS/SLEEP.~20"), patched);
  EXPECT_NE(Read("TOLVANE/RVXFind.Log").find("Find In C:\\APPS\\SLEEP.~20 at 0, (ELF)"), std::string::npos);
}

TEST_F(FixCommandTest, ARunningProgramWithoutAnAnswerEndsTheRun) {
  RunProgram("APPS/SLEEP.EXE");
  const std::string original = Read("APPS/SLEEP.EXE");
  struct TCase {
    std::vector<std::string> extra;
    int code;
    std::string err;
  } cases[] = {
      {{}, 2, "File C:\\APPS\\SLEEP.EXE can not be fixed,Search is canceled.\n"},
      {{"--indirect", "cancel"}, 2, "File C:\\APPS\\SLEEP.EXE can not be fixed,Search is canceled.\n"},
      {{"--indirect", "skip"}, 0, "(answered Skip by the command's option)\n"},  // the box is told
  };
  // The cases share one drive and one running program without a reset, which works because none of
  // them may leave anything behind.
  for (const TCase& c : cases) {
    std::vector<std::string> args{"fix", "C:\\APPS", "--yes-all"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const TRun run = Tolvane(args);
    EXPECT_EQ(run.code, c.code);
    // The error text ends standard error (the unanswered question may stand before it).
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_TRUE(run.err.ends_with(c.err)) << run.err;
    }
    EXPECT_EQ(Read("APPS/SLEEP.EXE"), original);
    // Neither a copy nor a backup may exist, even after Skip: the side files belong to the
    // indirect route alone.
    EXPECT_FALSE(Exists("APPS/SLEEP.~20"));
    EXPECT_FALSE(Exists("APPS/SLEEP._20"));
    EXPECT_EQ(Read("TOLVANE/COPYFILE.BAT"), "");
    EXPECT_EQ(run.out.find("Undirectly"), std::string::npos);
  }
}

TEST_F(FixCommandTest, ABackupThatCannotBeMadeIsAnsweredByOnError) {
  // Every backup name is taken, so the backup warning comes up at the first fix.
  const std::string a = Program("APPS/A.EXE", 500, {100});
  // These are the 36 suffixes a backup name can end in, A._20 to A._2Z. The std::string matters: a
  // loop over the bare literal would also visit its closing NUL.
  for (const char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
    drive.Write(std::string("APPS/A._2") + c, "old");
  const std::string canceled = "File C:\\APPS\\A.EXE can not be backed-up. Search has been canceled.";
  struct TCase {
    std::vector<std::string> extra;
    int code;
  } cases[] = {
      {{}, 2},  // no terminal: the box is closed, which is Cancel
      {{"--on-error", "cancel"}, 2},
      {{"--on-error", "retry"}, 2},  // a few tries, then Cancel
      {{"--on-error", "ignore"}, 0},
  };
  // Retry cannot succeed here, as every name stays taken, so it ends with code 2 just as Cancel
  // does.
  for (const TCase& c : cases) {
    std::vector<std::string> args{"fix", "C:\\APPS", "--yes-all"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const TRun run = Tolvane(args);
    EXPECT_EQ(run.code, c.code) << run.err;
    if (c.code != 0) {
      EXPECT_NE(run.err.find(canceled), std::string::npos) << run.err;
    }
    // This holds for Ignore too: the run goes on and ends with 0, but a file without its backup is
    // left unfixed, even under --yes-all.
    EXPECT_EQ(Read("APPS/A.EXE"), a);
    // A file that already has a backup name is never overwritten to make room.
    EXPECT_EQ(Read("APPS/A._20"), "old");
  }
}

TEST_F(FixCommandTest, RunSettingsAreOptions) {
  const std::string text = Program("APPS/README.TXT", 200, {50});
  TRun run = Tolvane({"fix", "C:\\APPS", "--yes-all", "--log", "C:\\OTHER.LOG"});
  // Code 1 stands for a search that found nothing, unlike the 0 of a run that found instances and
  // left them unfixed.
  ASSERT_EQ(run.code, 1) << run.err;         // none found:
  EXPECT_EQ(Read("APPS/README.TXT"), text);  // only executables by default
  EXPECT_EQ(Read("OTHER.LOG"), "");
  run = Tolvane({"fix", "C:\\APPS", "--yes-all", "--all-files", "--log", "C:\\OTHER.LOG"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(Read("APPS/README.TXT"), text);
  // The hit at offset 50 is logged at 18, again 32 bytes earlier.
  EXPECT_NE(Read("OTHER.LOG").find("Find In C:\\APPS\\README.TXT at 18, (REC1)"), std::string::npos);
  // With --log given, neither run may create the default log beside the chosen one.
  EXPECT_FALSE(Exists("TOLVANE/RVXFind.Log"));
}

TEST_F(FixCommandTest, AnswersThatAreNotOptionsAreRefused) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"fix", "C:\\APPS", "--yes-all", "--no-all"},
                                               std::vector<std::string>{"fix", "C:\\APPS", "--indirect", "later"},
                                               std::vector<std::string>{"fix", "C:\\APPS", "--on-error", "maybe"},
                                               // the policies' internal numbers are not answers either
                                               std::vector<std::string>{"fix", "C:\\APPS", "--on-error", "1"},
                                               std::vector<std::string>{"fix", "C:\\APPS", "--indirect", "2"}}) {
    const TRun run = Tolvane(args);
    // The last argument is the one that makes each command line wrong, so it labels the failure.
    EXPECT_NE(run.code, 0) << args.back();
    EXPECT_NE(run.err, "") << args.back();
    // A refused command line must stop before a search has written any log.
    EXPECT_FALSE(Exists("TOLVANE/RVXFind.Log"));
  }
}

}  // namespace
}  // namespace tolvane
