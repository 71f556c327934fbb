// The run's configuration, the child's time limit and stop, and the verdict of a comparison.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "try/ChildRun.h"
#include "try/DriveCopy.h"
#include "try/TryCompare.h"
#include "try/TryRun.h"

// POSIX leaves this declaration to the program. It stands outside the namespaces because inside
// one it would name a different variable.
extern char** environ;

namespace tolvane::trial {
namespace {

using namespace std::chrono_literals;

// Each drive must be mounted from its drive_ folder below the run's folder, not from the host path
// in the plan, so that the program writes to the copies. The blank in "/tmp/run 1" shows that the
// paths are quoted.
TEST(DosBoxConfigurationTest, MountsTheRunsCopiesLoadsTheDriverAndRunsTheProgram) {
  TTryPlan plan;
  plan.Drives = {{'C', "/home/me/c", true, {}}, {'D', "/home/me/d", false, {"GAMES"}}};
  plan.WorkLetter = 'Y';
  plan.CurrentDir = "C:\\DEMO";
  plan.CommandLine = "DATE32.COM /Y";
  plan.LoadSys = "/p/LOADSYS.COM";
  plan.DriverFile = "/p/TOLVN.SYS";
  plan.StartYear = 1960;
  plan.Input = "01-01-00\r";
  const std::string text = DosBoxConfiguration(plan, "/tmp/run 1");
  // The text is compared from here to its very end, so a section placed after [autoexec] fails the
  // test too.
  const std::string autoexec = text.substr(text.find("[autoexec]\n"));
  EXPECT_EQ(autoexec,
            "[autoexec]\n@echo off\n"
            "mount C \"/tmp/run 1/drive_C\"\n"
            "mount D \"/tmp/run 1/drive_D\"\n"
            "mount Y \"/tmp/run 1/work\"\n"
            "C:\ncd \\DEMO\n"
            "Y:\\LOADSYS.COM Y:\\TOLVN.SYS 1960 > Y:\\LOADSYS.TXT\n"
            "DATE32.COM /Y < Y:\\IN.TXT > Y:\\SCREEN.TXT\n"
            "echo ended> Y:\\END.TXT\nexit\n");
  for (const char* setting : {"nosound=true", "output=surface", "cycles=max"})
    EXPECT_NE(text.find(setting), std::string::npos) << setting;

  // DriverFile and StartYear stay set: an empty LoadSys alone must drop the driver line, and an
  // absent Input the redirection from IN.TXT.
  plan.LoadSys.clear();
  plan.Input.reset();
  plan.CurrentDir = "C:\\";
  const std::string bare = DosBoxConfiguration(plan, "/r");
  EXPECT_NE(bare.find("C:\ncd \\\nDATE32.COM /Y > Y:\\SCREEN.TXT\n"), std::string::npos) << bare;
  EXPECT_EQ(bare.find("LOADSYS"), std::string::npos);
}

TEST(DriveCopyTest, CopiesLeaveOutTheTrysOwnFolderAndLinks) {
  const test::TTempDir dir;
  dir.Write("drive/A.TXT", "a");
  dir.Write("drive/SUB/B.TXT", "b");
  const std::filesystem::path drive = dir.path() / "drive", scratch = drive / "tmp";
  std::filesystem::create_directories(scratch);
  std::filesystem::create_directory_symlink("/etc", drive / "LINK");
  // The try's folder lies on the drive itself: a copy of the drive must not copy itself.
  CopyDrive({'C', drive.string(), true, {}}, drive.string(), (scratch / "whole").string(), scratch.string());
  EXPECT_EQ(test::ReadHostFile(scratch / "whole/SUB/B.TXT"), "b");
  EXPECT_TRUE(std::filesystem::exists(scratch / "whole/A.TXT"));
  EXPECT_FALSE(std::filesystem::exists(scratch / "whole/tmp"));
  // symlink_status looks at the link itself; a plain exists would follow it and miss a copied link
  // whose target is gone.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(scratch / "whole/LINK")));
  // With false here, the listed folder is copied but the files beside it are not: SUB arrives,
  // A.TXT does not.
  CopyDrive({'C', drive.string(), false, {"SUB"}}, drive.string(), (scratch / "part").string(), scratch.string());
  EXPECT_EQ(test::ReadHostFile(scratch / "part/SUB/B.TXT"), "b");
  EXPECT_FALSE(std::filesystem::exists(scratch / "part/A.TXT"));
  EXPECT_EQ(FindBelow((scratch / "part").string(), "sub\\b.txt"), (scratch / "part/SUB/B.TXT").string());
  EXPECT_EQ(FindBelow((scratch / "part").string(), "SUB\\C.TXT"), std::nullopt);
}

// The script runs in the test's folder, so relative names such as pid.txt land there. The
// environment is handed on so that the shell finds sleep and touch through PATH.
TChildLaunch Shell(const std::string& script, const test::TTempDir& dir) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
  return {"/bin/sh", {"-c", script}, environment, dir.str(), dir.str() + "/out.txt"};
}

// Signal 0 delivers nothing and only checks that the process exists. One that has ended but is not
// yet reaped still counts as alive, so a caller must allow for a delay.
bool Alive(pid_t pid) { return kill(pid, 0) == 0; }

TEST(ChildRunTest, AHungChildAndEverythingItStartedAreEndedAtTheLimit) {
  const test::TTempDir dir;
  // The child starts a second process in its group and waits: both must be gone at the end. A
  // limit that came before the shell had started the second one (a slow start under load) is
  // tried again, twice as long, until the second one was there to be ended.
  std::string started;
  // The limit runs 300 ms, 600 ms, 1200 ms and so on. An empty pid.txt, left by a shell killed
  // between creating and filling it, also leads to another round.
  for (std::chrono::milliseconds limit = 300ms; started.empty(); limit *= 2) {
    std::filesystem::remove(dir.path() / "pid.txt");
    const TChildResult result = RunChild(Shell("sleep 300 & echo $! > pid.txt; wait", dir), {limit, {}, {}});
    ASSERT_EQ(result.End, TChildEnd::TimedOut);
    if (std::filesystem::exists(dir.path() / "pid.txt")) started = dir.Read("pid.txt");
  }
  const pid_t left = std::stoi(started);
  // The grandchild was killed; as an orphan it is reaped by init, so wait until it is gone (the
  // bound only keeps a broken end from hanging the suite).
  for (int i = 0; i < 6000 && Alive(left); ++i) usleep(10000);
  EXPECT_FALSE(Alive(left));
}

TEST(ChildRunTest, EndsByItselfOrAtTheStopRequestOrWhenFinished) {
  const test::TTempDir dir;
  const TChildResult exited = RunChild(Shell("echo hello; exit 3", dir), {60s, {}, {}});
  EXPECT_EQ(exited.End, TChildEnd::Exited);
  EXPECT_EQ(exited.Status, 3);
  EXPECT_EQ(dir.Read("out.txt"), "hello\n");

  // The request is false for three polls and true at the fourth, so RunChild has to keep asking.
  // The 60 s limit lies below the 300 s sleep: an ignored request shows up as TimedOut.
  int polls = 0;
  const TChildResult stopped = RunChild(Shell("sleep 300", dir), {60s, [&] { return ++polls > 3; }, {}});
  EXPECT_EQ(stopped.End, TChildEnd::Stopped);

  const TChildResult finished = RunChild(Shell("touch done; sleep 300", dir),
                                         {60s, {}, [&] { return std::filesystem::exists(dir.path() / "done"); }});
  EXPECT_EQ(finished.End, TChildEnd::Exited);

  // A program that cannot be executed has no end value of its own: it comes back as Exited with
  // 127, the status shells use for a command not found.
  const TChildResult missing =
      RunChild({"/nonexistent/dosbox", {}, {}, dir.str(), dir.str() + "/out.txt"}, {60s, {}, {}});
  EXPECT_EQ(missing.End, TChildEnd::Exited);
  EXPECT_EQ(missing.Status, 127);
}

TRunOutcome Outcome(TTryState state, TTryDate date, std::vector<std::string> screen, TRunEnd end = TRunEnd::Ended) {
  TRunOutcome run;
  run.State = state;
  run.Date = date;
  run.Screen = std::move(screen);
  run.End = end;
  return run;
}

TEST(CompareRunsTest, RightWhen1999IsUnchangedAndNoYearFaultFollows) {
  const TTryDate d1999{1999, 12, 31}, d2000{2000, 1, 1}, d2003{2003, 1, 2};
  const auto before = TTryState::Before, after = TTryState::After;
  // In ASCII ':' follows '9'. A program that adds '0' to the tens of the years since 1900 gets 100
  // / 10 = 10 and prints ':', then 0, hence ":0" in 2000. That line may change, as its fault is
  // gone afterwards; the 1999 lines must stay equal.
  const TComparison right =
      CompareRuns({Outcome(before, d1999, {"DATE32 31/12/99"}), Outcome(before, d2000, {"DATE32 01/01/:0"}),
                   Outcome(after, d1999, {"DATE32 31/12/99"}), Outcome(after, d2000, {"DATE32 01/01/00"})});
  EXPECT_TRUE(right.Right);
  ASSERT_EQ(right.Dates.size(), 2u);
  EXPECT_TRUE(right.Dates[0].Differences.empty());
  ASSERT_EQ(right.Dates[1].Differences.size(), 1u);
  const TLinePair& pair = right.Dates[1].Differences[0].Lines.at(0);
  EXPECT_EQ(pair.Before, "DATE32 01/01/:0");
  EXPECT_EQ(pair.After, "DATE32 01/01/00");
  EXPECT_EQ(pair.BeforeFaults.size(), 1u);
  EXPECT_TRUE(pair.AfterFaults.empty());

  struct TCase {
    const char* what;
    std::vector<TRunOutcome> runs;
  };
  // Each case holds a single date, so Dates.at(0) below is the entry that must give a reason. The
  // 19:0 case has equal screens before and after, which is not enough when both show a fault.
  const std::vector<TCase> wrong = {
      {"a fault left after the fix", {Outcome(before, d2000, {"YEAR19 19:0"}), Outcome(after, d2000, {"YEAR19 19:0"})}},
      {"1999 changed by the fix",
       {Outcome(before, d1999, {"DATE 31/12/99"}), Outcome(after, d1999, {"DATE 31/12/2099"})}},
      {"a line more in 1999", {Outcome(before, d1999, {"A"}), Outcome(after, d1999, {"A", "B"})}},
      {"the fixed program hangs", {Outcome(before, d2003, {"X"}), Outcome(after, d2003, {}, TRunEnd::TimedOut)}},
      {"no run after the fix", {Outcome(before, d2003, {"X"})}},
  };
  for (const TCase& c : wrong) {
    const TComparison comparison = CompareRuns(c.runs);
    EXPECT_FALSE(comparison.Right) << c.what;
    EXPECT_FALSE(comparison.Dates.at(0).Why.empty()) << c.what;
  }
}

}  // namespace
}  // namespace tolvane::trial
