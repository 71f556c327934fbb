// The frame in-process: registered commands, the driver gate, exit codes, and DOS targets.
#include <gtest/gtest.h>
#include <CLI/CLI.hpp>

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliMain.h"
#include "platform/DosFs.h"
#include "support/TempDir.h"
#include "text/Errors.h"

namespace tolvane::test {
namespace {

using namespace tolvane::cli;

// A command group of two subcommands that records what the frame handed it.
struct TProbe {
  std::string raise;  // "user", "file", "abort", "logic" or empty
  std::string target;
  // Stays 0 when the frame stops before the command, which is how the gate test tells a refusal
  // from a failing command.
  int calls = 0;
  std::string command;
  // A copy taken inside the callback, so the tests can read it after RunCli has returned.
  TMainState state;
} probe;

// Built during static initialization, before the tests run. Neither callback captures anything;
// they meet in the global probe, where the first binds the options and the second reads what was
// parsed.
const TCommandRegistrar probeRegistrar{[](CLI::App& app) {
                                         // Both names bind the same two fields, so the fields
                                         // cannot tell which subcommand ran; get_name() in the
                                         // second callback does.
                                         for (const char* name : {"probe", "probe-too"}) {
                                           CLI::App* command = app.add_subcommand(name, "test command");
                                           command->add_option("--raise", probe.raise);
                                           command->add_option("target", probe.target);
                                         }
                                       },
                                       [](TCliContext& context, const CLI::App& command) {
                                         ++probe.calls;
                                         probe.command = command.get_name();
                                         // Must come before the state is copied, or the copy would
                                         // miss the target. Without a target the call is skipped,
                                         // and the state keeps the defaults that the tests
                                         // compare.
                                         if (!probe.target.empty()) context.SetTarget(probe.target);
                                         probe.state = context.State();
                                         if (probe.raise == "user")
                                           RaiseUserError("Error! File %s is broken", {"C:\\X.EXE"});
                                         if (probe.raise == "file") throw EInOutError("C:\\X.EXE: Disk full");
                                         if (probe.raise == "abort") Abort();
                                         if (probe.raise == "logic") throw std::logic_error("bad format");
                                         // Differs from the codes 2, 3 and 4 expected elsewhere in
                                         // these tests, so a 7 shows that the command ran to its
                                         // end and the frame passed its result on.
                                         return 7;
                                       }};

struct TRun {
  int code;
  std::string out;
  std::string err;
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The probe is global and would otherwise keep the values of the test before.
    probe = TProbe{};
    drive.Write("DEMO/GAME.EXE", "x");
  }
  // Runs the frame in this process with both streams captured. It does not reset the probe: calls
  // adds up over several runs in one test, and an option left out of a later run may still show
  // its earlier value.
  TRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), "tolvane");
    std::vector<const char*> argv;
    // The pointers refer to the strings in args, so args must not change from here until RunCli
    // returns; the program name is therefore inserted first.
    for (const auto& a : args) argv.push_back(a.c_str());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = RunCli(static_cast<int>(argv.size()), argv.data());
    std::string out = ::testing::internal::GetCapturedStdout();
    return {code, out, ::testing::internal::GetCapturedStderr()};
  }
  // The 1950 here is the StartYear that the defaults test expects.
  void WithDriverLine() { drive.Write("CONFIG.SYS", "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\r\n"); }
  std::string Mapping() const { return "C=" + drive.str(); }

  TTempDir drive;
};

TEST_F(FrameTest, WithoutTheDriverLineEveryCommandButSetRangeStopsWithCode3) {
  const auto run = Run({"--drive", Mapping(), "probe"});
  EXPECT_EQ(run.code, 3);
  EXPECT_EQ(run.err, std::string(kNoDriverText) + "\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(probe.calls, 0);
  // A CONFIG.SYS that exists but lacks the driver line counts the same as none.
  drive.Write("CONFIG.SYS", "FILES=30\r\n");
  EXPECT_EQ(Run({"--drive", Mapping(), "probe"}).code, 3);
}

TEST_F(FrameTest, TheChosenSubcommandRunsWithDefaultsAndTheDriverFound) {
  WithDriverLine();
  // The --drive option is accepted before the subcommand and after it, with the same result.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--drive", Mapping(), "probe-too"},
                                                                {"probe-too", "--drive", Mapping()}}) {
    // Without this the second pass would count 2 calls.
    probe = TProbe{};
    const auto run = Run(args);
    EXPECT_EQ(run.code, 7) << run.err;
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(probe.command, "probe-too");
    EXPECT_TRUE(probe.state.DriverFound);
    EXPECT_EQ(probe.state.StartYear, 1950);
    EXPECT_EQ(probe.state.EditFile, "*.*");
    EXPECT_EQ(probe.state.LogFile, Homepath() + "\\RVXFind.Log");
    EXPECT_EQ(probe.state.EditDir, DrivePart(Homepath()) + "\\");
  }
}

// The frame ends the message with a full stop, so "bad format" comes out as "Internal error: bad
// format." and a newline. An abort prints nothing and shows only in its code, 4.
TEST_F(FrameTest, ErrorsBecomeTheBoxTextAndAnExitCode) {
  WithDriverLine();
  const struct {
    const char* raise;
    int code;
    const char* err;
  } cases[] = {
      {"user", 2, "Error! File C:\\X.EXE is broken.\n"},
      {"file", 2, "C:\\X.EXE: Disk full.\n"},
      {"abort", 4, ""},
      {"logic", 2, "Internal error: bad format.\n"},
  };
  for (const auto& c : cases) {
    const auto run = Run({"--drive", Mapping(), "probe", "--raise", c.raise});
    EXPECT_EQ(run.code, c.code) << c.raise;
    EXPECT_EQ(run.err, c.err) << c.raise;
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(FrameTest, TargetsMayBeDosOrHostPaths) {
  WithDriverLine();
  const struct {
    std::string target;
    std::string editDir;
    std::string editFile;
  } cases[] = {
      {"C:\\DEMO\\*.EXE", "C:\\DEMO\\", "*.EXE"},
      {"c:\\demo", "C:\\demo", "*.*"},
      {"C:\\DEMO\\GAME.EXE", "C:\\DEMO\\", "GAME.EXE"},
      {"C:\\", "C:\\", "*.*"},
      {drive.str() + "/DEMO", "C:\\DEMO", "*.*"},
      {drive.str() + "/DEMO/", "C:\\DEMO", "*.*"},
      {drive.str() + "/DEMO/*.exe", "C:\\DEMO\\", "*.exe"},
      {drive.str() + "/DEMO/GAME.EXE", "C:\\DEMO\\", "GAME.EXE"},
      {drive.str(), "C:\\", "*.*"},
      {"/etc", "Z:\\etc", "*.*"},
  };
  for (const auto& c : cases) {
    const auto run = Run({"--drive", Mapping(), "probe", c.target});
    EXPECT_EQ(run.code, 7) << c.target << ": " << run.err;
    EXPECT_EQ(probe.state.EditDir, c.editDir) << c.target;
    EXPECT_EQ(probe.state.EditFile, c.editFile) << c.target;
  }
}

TEST_F(FrameTest, AHostPathWithANameDosCannotCarryIsAnError) {
  WithDriverLine();
  // A colon is legal in a host name but in a DOS path belongs only after the drive letter, so this
  // folder has no DOS spelling. The message gives the full host path and then the one name at
  // fault.
  drive.Write("bad:name/x", "");
  const auto run = Run({"--drive", Mapping(), "probe", drive.str() + "/bad:name/x"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, drive.str() + "/bad:name/x: the name \"bad:name\" cannot be part of a DOS path.\n");
}

}  // namespace
}  // namespace tolvane::test
