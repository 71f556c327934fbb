// tolvane undo [TARGET...]: Undo Fix on the command line. Reads the fix log and writes the old
// bytes back under the target; the Cancel/Retry/Ignore boxes are answered by --on-error, asked on
// a terminal, and without one answered as a box closed otherwise (Cancel).
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CommandHost.h"
#include "cli/CommandOptions.h"
#include "cli/JsonLines.h"
#include "undo/UndoCommand.h"

namespace tolvane::cli {
namespace {

std::vector<std::string> targets;
std::string log;
TRetryPolicy onError = TRetryPolicy::Ask;
bool json = false;
double waitSeconds = -1;

void Setup(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "undo", "Write the old bytes back wherever a file still holds what a Fix wrote (from the fix log)");
  command->add_option("target", targets, kTargetHelp);
  command->add_option("--log", log, "Fix log to read (default RVXFind.Log in the program folder)")->type_name("PATH");
  AddOnErrorOption(*command, onError,
                   "Answer for a file that cannot be restored: cancel, retry (up to 3 times) or ignore (skip "
                   "that file)");
  AddWaitOption(*command, waitSeconds);
  AddJsonOption(*command, json);
}

int Run(TCliContext& context, const CLI::App&) {
  const std::vector<std::string> walked = context.Targets(targets);
  if (!targets.empty()) context.SetTarget(targets.front());
  if (!log.empty()) context.State().LogFile = context.DosPath(log);
  context.Terminal().RetryPolicy = onError;
  ApplyWaitOption(context, waitSeconds);
  const TJsonRun jsonRun(json, "undo", context.Terminal());
  TCommandHost host(context.Terminal());
  THostGuard guard(host);
  RunUndoCommand(context.State(), walked);
  return kExitOk;
}

const TCommandRegistrar registrar{Setup, Run};

}  // namespace
}  // namespace tolvane::cli
