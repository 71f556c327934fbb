#include "cli/CliMain.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliWords.h"
#include "host/Feedback.h"
#include "platform/DosFs.h"
#include "platform/UserFolders.h"
#include "settings/DriverInstall.h"
#include "settings/MainState.h"
#include "text/Errors.h"

namespace tolvane::cli {

const char* const kNoDriverText =
    "Tolvane 2000 Device Driver was not found in C:\\config.sys. Do you want add it now?\n"
    "Run \"tolvane set-range\" to add it.";

namespace {

constexpr const char* kVersion = "tolvane " TOLVANE_VERSION;

void PrintError(std::string_view text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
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

  CLI::App app{"Tolvane 2000: finds and fixes two-digit year code in DOS and Windows programs.\n"
               "Paths are DOS paths (C:\\DEMO\\*.EXE) or host paths (any argument with a \"/\").",
               "tolvane"};
  app.set_version_flag("--version", kVersion);
  app.fallthrough();  // global options after the command name reach the app
  app.require_subcommand(0, 1);
  std::vector<std::string> driveOptions;
  app.add_option("--drive", driveOptions, "Map a drive letter to a host folder for this run (repeatable)")
      ->type_name("X=DIR")
      ->expected(1)
      ->allow_extra_args(false)  // "--drive C=D set-range": one value per --drive
      ->take_all();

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
    std::fputs(app.help().c_str(), stdout);
    return kExitOk;
  }

  TTerminalHost terminal;
  try {
    for (const std::string& mapping : driveOptions)
      if (!dos::MapDriveOption(mapping)) RaiseUserError("%s", {dos::LastErrorText()});
    ResetHomepath();
    TCliContext context(terminal);
    SetDefaults(context.State());
    context.State().DriverFound = FindDriverLine();
    if (chosen.group->gate == TDriverGate::Required && !context.State().DriverFound) {
      PrintError(kNoDriverText);
      return kExitNoDriver;
    }
    THostGuard hostGuard(terminal);
    int code = chosen.group->run(context, *chosen.command);
    terminal.FinishStatus();
    if (code == kExitOk && TTerminalHost::Interrupted()) code = kExitInterrupted;
    return code;
  } catch (const EError& e) {
    terminal.FinishStatus();
    PrintError(e.BoxText());
    return kExitError;
  } catch (const EAbort&) {
    terminal.FinishStatus();
    return kExitCancelled;
  } catch (const std::exception& e) {
    terminal.FinishStatus();
    PrintError(std::string("Internal error: ") + e.what() + ".");
    return kExitError;
  }
}

}  // namespace tolvane::cli
