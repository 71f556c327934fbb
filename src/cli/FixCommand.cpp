// tolvane fix [TARGET...]: Fix on the command line. Every question has an option that answers it;
// on a terminal an unanswered question is asked there, and without one it takes the answer of a
// box closed otherwise, so no file changes without an explicit yes.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CommandHost.h"
#include "cli/CommandOptions.h"
#include "cli/ExplainHost.h"
#include "cli/JsonLines.h"
#include "cli/RunTally.h"
#include "engine/Commands.h"
#include "fixlog/LogTarget.h"

namespace tolvane::cli {
namespace {

TRunSettings settings;
bool noBackup = false;
bool yesAll = false;
bool noAll = false;
bool dryRun = false;
TIndirectPolicy indirect = TIndirectPolicy::Ask;
TRetryPolicy onError = TRetryPolicy::Ask;
bool explain = false;

void Setup(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "fix", "Find every instance and fix it (asking first), backing each file up before its first change");
  // The run's settings, as scan and deep-scan take them.
  AddRunSettings(*command, settings,
                 {.patterns = "Pattern file (default Pattern.RVX in the program folder)",
                  .searchPatterns = "",
                  .logAnswer = "Answer to the log question: yes (start a new log; earlier fixes can then not be "
                               "undone), no (append) or cancel"});
  command->add_flag("--no-backup", noBackup, "Make no backup (._2X) before a file's first fix");
  CLI::Option* yes = command->add_flag("--yes-all", yesAll, "Answer the fix question with Yes all: fix every instance");
  CLI::Option* no = command->add_flag("--no-all", noAll, "Answer the fix question with No All: fix nothing, log all");
  yes->excludes(no);
  command->add_flag("--dry-run", dryRun,
                    "Ask and report as Fix does, but write nothing (no file, backup, log or COPYFILE.BAT); each "
                    "instance a fix would change shows its old and new bytes");
  AddIndirectOption(*command, indirect,
                    "Answer for a file that cannot be opened for writing: modify (fix a copy and add its line to "
                    "COPYFILE.BAT), skip or cancel");
  AddOnErrorOption(*command, onError,
                   "Answer for a backup or copy that cannot be made: cancel, retry (up to 3 times) or ignore "
                   "(leave that instance unfixed)");
  AddExplainOption(*command, explain);
}

int Run(TCliContext& context, const CLI::App&) {
  if (settings.log == "-")
    throw EUsageError("fix keeps a fix log for Undo: --log - (no log) is for scan and deep-scan.");
  const std::vector<std::string> targets = ApplyRunSettings(context, settings);
  TRunOptions options{.DryRunIf = dryRun};
  ApplyRunOptions(settings, options);
  // A log the run could not keep, or one that would overwrite a file the program needs, is refused
  // before anything is walked (a dry run writes none).
  if (!dryRun) CheckLogTarget(context.State().LogFile, settings.log);
  context.State().BackUpIf = !noBackup;
  TTerminalHost& terminal = context.Terminal();
  if (yesAll) terminal.FixPolicy = TFixPolicy::YesAll;
  if (noAll) terminal.FixPolicy = TFixPolicy::NoAll;
  terminal.IndirectPolicy = indirect;
  terminal.RetryPolicy = onError;
  // The deferred-copy notice already went out as a pane line and is not printed twice.
  TJsonRun json(settings.json, "fix", terminal, explain);
  const TRunTally tally;
  const TMainState& state = context.State();
  json.Begin(
      {.PatternFiles = {state.PatternFile},
       .Targets = targets.empty() ? std::vector<std::string>{JoinPath(state.EditDir, state.EditFile)} : targets});
  TCommandHost host(terminal, TEchoedNotice::Skip);
  THostGuard guard(host);
  std::optional<TExplainHost> explainer;
  std::optional<THostGuard> explainGuard;
  // With --json the explanation goes into the instance objects instead.
  if (explain && !settings.json) explainGuard.emplace(explainer.emplace(host, terminal, &terminal));
  RunSearchCommand(context.State(), TSearchCommand::Fix, targets, options);
  // A fix that could ask nobody changed nothing; a script must not take that for done.
  if (const int unanswered = terminal.UnansweredFixQuestions(); unanswered > 0) {
    std::fflush(stdout);
    std::fprintf(stderr,
                 "%d fix question(s) went unanswered: there is no terminal to ask on. Answer them all with "
                 "--yes-all (fix every instance) or --no-all (fix none, log all).\n",
                 unanswered);
    return kExitCancelled;
  }
  return tally.ExitCode();
}

const TCommandRegistrar registrar{Setup, Run};

}  // namespace
}  // namespace tolvane::cli
