#include "cli/CliMain.h"

#include <CLI/CLI.hpp>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliWords.h"
#include "cli/HelpFormatter.h"
#include "cli/ManCommands.h"
#include "cli/SkippedReport.h"
#include "host/Feedback.h"
#include "patterns/PatternErrorPlace.h"
#include "platform/DosFs.h"
#include "platform/SkippedEntries.h"
#include "platform/UserFolders.h"
#include "settings/DriverInstall.h"
#include "settings/MainState.h"
#include "text/Errors.h"

namespace tolvane::cli {

const char* const kNoDriverText =
    "Tolvane 2000 Device Driver was not found in C:\\config.sys.\n"
    "Run \"tolvane set-range\" to add it.";

namespace {
constexpr const char* kDriverQuestion =
    "Tolvane 2000 Device Driver was not found in C:\\config.sys. Do you want add it now?";
constexpr const char* kExitCodes =
    "Exit codes: 0 done (scan, deep-scan, fix: an instance was found); 1 no instance found; 2 an error (its text "
    "on standard error: a missing target, an unreadable file, a log that cannot be written, an instance that "
    "could not be fixed); 3 the driver line is missing from C:\\Config.sys (the command did not run); 4 "
    "cancelled, or questions left unanswered for lack of a terminal; 64 a wrong command line; 130 stopped by "
    "Ctrl-C. Output that nobody reads any more (tolvane scan | head) ends the run quietly.";
}  // namespace

namespace {

constexpr const char* kVersion = "tolvane " TOLVANE_VERSION;

void PrintError(std::string_view text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

// Standard output is a pipe whose reader has gone (tolvane scan | head -1): the run was stopped
// for it, not by Ctrl-C, and ends as ripgrep ends then, with the code of what it found so far.
bool OutputClosed() {
  pollfd out{.fd = STDOUT_FILENO, .events = POLLOUT, .revents = 0};
  return poll(&out, 1, 0) == 1 && (out.revents & POLLERR) != 0;
}

// The gate of a command that needs the driver line. On a terminal the program's own question is
// asked and Yes adds the line (the notice says what starting DOS again means here) and the command
// goes on; without a terminal the command that adds it is named. Nothing when the command goes on,
// otherwise its exit code.
std::optional<int> DriverLineMissing(TCliContext& context) {
  TTerminalHost& terminal = context.Terminal();
  if (!terminal.HasTerminal()) {
    PrintError(kNoDriverText);
    return kExitNoDriver;
  }
  THostGuard hostGuard(terminal);
  if (terminal.MessageBox(TQuestionId::DriverQuestion, TMsgKind::Confirm, kDriverQuestion,
                          TMsgButton::Yes | TMsgButton::No) == TMsgButton::Yes)
    InstallDriver(context.State(), context.State().StartYear);
  if (TTerminalHost::Interrupted()) return kExitInterrupted;
  context.State().DriverFound = FindDriverLine();
  if (!context.State().DriverFound) return kExitNoDriver;
  return std::nullopt;
}

// A disk image drive gets what the command changed on it when the command has ended (a kill
// before that leaves the image as it was); the files the command wrote and its log agree with
// the image either way.
bool CommitImagesOrSay() {
  if (dos::CommitImages()) return true;
  PrintError(dos::LastErrorText() + ".");
  return false;
}

struct TChosen {
  const TCommandGroup* group = nullptr;
  const CLI::App* command = nullptr;
};

}  // namespace

int RunCli(int argc, const char* const* argv) {
  TTerminalHost::InstallInterruptHandler();
  if (!dos::SetUpDrives()) {
    PrintError(dos::LastErrorText() + ".");
    return kExitError;
  }

  CLI::App app{
      "Tolvane 2000: finds and fixes two-digit year code in DOS and Windows programs.\n"
      "Paths are DOS paths (C:\\DEMO\\*.EXE) or host paths (any argument with a \"/\").",
      "tolvane"};
  app.formatter(std::make_shared<THelpFormatter>(kExitCodes));
  app.set_help_flag("-h,--help", "Print help");
  app.set_version_flag("--version", kVersion, "Print the version");
  app.fallthrough();  // global options after the command name reach the app
  app.require_subcommand(0, 1);
  std::vector<std::string> driveOptions;
  app.add_option("--drive", driveOptions,
                 "Map a drive letter to a host folder or a FAT disk image (X=hdd.img, X=hdd.img:2 for its "
                 "second partition) for this run (repeatable)")
      ->type_name("X=DIR")
      ->expected(1)
      ->allow_extra_args(false)  // "--drive C=D set-range": one value per --drive
      ->take_all();
  std::string dosboxConf;
  app.add_option("--dosbox-conf", dosboxConf,
                 "Take the drives of a DOSBox configuration (its [autoexec] mount and imgmount lines); "
                 "--drive still changes them")
      ->type_name("FILE");
  bool verbose = false;
  app.add_flag("--verbose", verbose,
               "Under the count of entries the walk left out (links, special files, long paths, "
               "names DOS cannot name), list each");

  // Each group's setup adds its subcommands; what it added belongs to its run callback.
  std::vector<std::pair<const CLI::App*, const TCommandGroup*>> owners;
  for (const TCommandGroup& group : CommandGroups()) {
    const std::size_t before = app.get_subcommands({}).size();
    group.setup(app);
    const auto all = app.get_subcommands({});
    for (std::size_t i = before; i < all.size(); ++i) owners.emplace_back(all[i], &group);
  }

  if (argc == 2 && std::string_view(argv[1]) == kListWordsArgument) {
    PrintCompletionWords(app, stdout);
    return kExitOk;
  }
  if (argc == 2 && std::string_view(argv[1]) == kManCommandsArgument) {
    PrintManCommands(app, stdout);
    return kExitOk;
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? kExitOk : kExitUsage;
  }

  TChosen chosen;
  for (const auto& [command, group] : owners)
    if (command->parsed()) chosen = {group, command};
  if (!chosen.group) {
    // A line without a command is a wrong command line: the help, where a script's log keeps it.
    std::fputs(app.help().c_str(), stderr);
    return kExitUsage;
  }
  if (!dosboxConf.empty() && !dos::LoadDosboxConf(dosboxConf)) {
    PrintError(dos::LastErrorText() + ".");
    return kExitUsage;
  }
  for (const std::string& mapping : driveOptions)
    if (!dos::MapDriveOption(mapping)) {
      PrintError(dos::LastErrorText() + ".");
      return kExitUsage;
    }

  TTerminalHost terminal;
  // Ctrl-C at a question ends the command the way the question's Cancel does; the code says Ctrl-C.
  const auto orInterrupted = [](int code) {
    return TTerminalHost::Interrupted() && !OutputClosed() ? kExitInterrupted : code;
  };
  // Whatever way the command ends, what its walks left out is told last.
  const dos::TSkipCount skipped;
  struct TSkippedAtEnd {
    const dos::TSkipCount& skipped;
    bool verbose;
    ~TSkippedAtEnd() { ReportSkipped(skipped, verbose, stderr); }
  } const skippedAtEnd{skipped, verbose};
  try {
    ResetHomepath();
    TCliContext context(terminal);
    SetDefaults(context.State());
    context.State().DriverFound = FindDriverLine();
    if (chosen.group->gate == TDriverGate::Required && !context.State().DriverFound)
      if (const std::optional<int> code = DriverLineMissing(context)) return *code;
    THostGuard hostGuard(terminal);
    int code = chosen.group->run(context, *chosen.command);
    terminal.FinishStatus();
    if (!CommitImagesOrSay()) code = kExitError;
    return code == kExitOk || code == kExitNoneFound ? orInterrupted(code) : code;
  } catch (const EUsageError& e) {
    terminal.FinishStatus();
    PrintError(e.what());
    CommitImagesOrSay();
    return kExitUsage;
  } catch (const EError& e) {
    terminal.FinishStatus();
    // A pattern file's error says where: the file and the line of the entry that raised it.
    const TPatternErrorPlace& place = LastPatternErrorPlace();
    PrintError(place.Line > 0 ? place.Path + ", line " + std::to_string(place.Line) + ": " + e.BoxText() : e.BoxText());
    CommitImagesOrSay();
    return orInterrupted(kExitError);
  } catch (const EAbort&) {
    terminal.FinishStatus();
    return orInterrupted(CommitImagesOrSay() ? kExitCancelled : kExitError);
  } catch (const std::exception& e) {
    terminal.FinishStatus();
    PrintError(std::string("Internal error: ") + e.what() + ".");
    return kExitError;
  }
}

}  // namespace tolvane::cli
