// tolvane scan [TARGET...] and tolvane deep-scan [TARGET...]: report every instance, change nothing.
// The settings of a run are options; the log question is asked on a terminal, answered by
// --log-answer, and without either it is Cancel.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CommandOptions.h"
#include "cli/ExplainHost.h"
#include "cli/JsonLines.h"
#include "cli/RunTally.h"
#include "engine/Commands.h"
#include "engine/ParallelScan.h"
#include "fixlog/LogTarget.h"

namespace tolvane::cli {
namespace {

TRunSettings settings;
int jobs = 0;  // 0: one per core
bool explain = false;
const CLI::App* deepScan = nullptr;

// Each command offers the one pattern file it reads.
void AddOptions(CLI::App& command, bool deep) {
  const std::string scanPatterns = "Pattern file (default Pattern.RVX in the program folder)";
  const std::string deepPatterns = "Deep-scan pattern file (default Search.RVX in the program folder)";
  AddRunSettings(command, settings,
                 {.patterns = deep ? "" : scanPatterns,
                  .searchPatterns = deep ? deepPatterns : "",
                  .logAnswer = "Answer to the log question: yes (start a new log), no (append) or cancel",
                  .noLog = true});
  command
      .add_option("--jobs", jobs,
                  "Files scanned at once (default: one per core up to 16, one on two cores or fewer); the output is "
                  "the same for any number")
      ->check(CLI::Range(1, 1024))
      ->type_name("N");
  AddExplainOption(command, explain);
}

void Setup(CLI::App& app) {
  AddOptions(*app.add_subcommand("scan", "Report every instance in the selected files; change nothing"), false);
  CLI::App* deep = app.add_subcommand("deep-scan", "Scan with the wider deep-scan pattern file; change nothing");
  AddOptions(*deep, true);
  deepScan = deep;
}

int Run(TCliContext& context, const CLI::App& command) {
  const std::vector<std::string> targets = ApplyRunSettings(context, settings);
  TRunOptions options{.ScanJobs = jobs > 0 ? jobs : DefaultScanJobs(UsableCores())};
  ApplyRunOptions(settings, options);
  // A log the run could not keep, or one that would overwrite a file the program needs, is refused
  // before anything is walked.
  if (!options.NoLogIf) CheckLogTarget(context.State().LogFile, settings.log);
  const bool deep = &command == deepScan;
  TJsonRun json(settings.json, deep ? "deep-scan" : "scan", context.Terminal(), explain);
  const TRunTally tally;
  const TMainState& state = context.State();
  json.Begin(
      {.PatternFiles = {deep ? state.SearchFile : state.PatternFile},
       .Targets = targets.empty() ? std::vector<std::string>{JoinPath(state.EditDir, state.EditFile)} : targets});
  std::optional<TExplainHost> explainer;
  std::optional<THostGuard> guard;
  // With --json the explanation goes into the instance objects instead.
  if (explain && !settings.json) guard.emplace(explainer.emplace(Host(), context.Terminal(), &context.Terminal()));
  RunSearchCommand(context.State(), deep ? TSearchCommand::DeepScan : TSearchCommand::Scan, targets, options);
  return tally.ExitCode();
}

const TCommandRegistrar registrar{Setup, Run};

}  // namespace
}  // namespace tolvane::cli
