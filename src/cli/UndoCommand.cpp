// tolvane undo [TARGET]: Undo Fix on the command line. Reads the fix log and writes the old
// bytes back under the target; the Cancel/Retry/Ignore boxes are answered by --on-error, asked on
// a terminal, and without one answered as a box closed otherwise (Cancel).
#include <CLI/CLI.hpp>

#include <map>
#include <string>

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "fixlog/undo/UndoCommand.h"

namespace tolvane::cli {
namespace {

std::string target;
TRetryPolicy onError = TRetryPolicy::Ask;

void Setup(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "undo", "Write the old bytes back wherever a file still holds what a Fix wrote (from the fix log)");
  command->add_option("target", target, "DOS path (C:\\DEMO\\*.EXE) or host path; default: the program's drive");
  const std::map<std::string, TRetryPolicy> answers{
      {"cancel", TRetryPolicy::Cancel}, {"retry", TRetryPolicy::Retry}, {"ignore", TRetryPolicy::Ignore}};
  command->add_option("--on-error", onError, "Answer for a file that cannot be restored: cancel, retry or ignore")
      ->transform(CLI::CheckedTransformer(answers, CLI::ignore_case).description(""))
      ->type_name("cancel|retry|ignore");
}

int Run(TCliContext& context, const CLI::App&) {
  if (!target.empty()) context.SetTarget(target);
  context.Terminal().RetryPolicy = onError;
  RunUndoCommand(context.State());
  return kExitOk;
}

const TCommandRegistrar registrar{Setup, Run};

}  // namespace
}  // namespace tolvane::cli
