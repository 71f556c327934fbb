// tolvane scan [TARGET] and tolvane deep-scan [TARGET]: report every instance, change nothing.
// The settings of a run are options; the log question is asked on a terminal, answered by
// --log-answer, and without either it is Cancel.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <thread>

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "engine/Commands.h"
#include "engine/ParallelScan.h"

namespace tolvane::cli {
namespace {

struct TScanOptions {
  std::string target;
  bool allFiles = false;
  std::string log;
  std::string patterns;
  std::string searchPatterns;
  bool overwriteLog = false;
  TYesNoPolicy logAnswer = TYesNoPolicy::Ask;
  int jobs = 0;  // 0: one per core
};

TScanOptions options;
const CLI::App* deepScan = nullptr;

void AddOptions(CLI::App& command) {
  command.add_option("target", options.target,
                     "DOS path (C:\\DEMO\\*.EXE) or host path; default: the root of the program's drive");
  command.add_flag("--all-files", options.allFiles, "Search every file, not only executables");
  command.add_option("--log", options.log, "Fix log (default RVXFind.Log in the program folder)")->type_name("PATH");
  command.add_option("--patterns", options.patterns, "Pattern file of Scan (default Pattern.RVX in the program folder)")
      ->type_name("PATH");
  command
      .add_option("--search-patterns", options.searchPatterns,
                  "Pattern file of Deep Scan (default Search.RVX in the program folder)")
      ->type_name("PATH");
  command.add_flag("--overwrite-log", options.overwriteLog,
                   "Offer to delete an existing log first (asked; see --log-answer)");
  const std::map<std::string, TYesNoPolicy> answers{
      {"yes", TYesNoPolicy::Yes}, {"no", TYesNoPolicy::No}, {"cancel", TYesNoPolicy::Cancel}};
  command
      .add_option("--log-answer", options.logAnswer,
                  "Answer to the log question: yes (start a new log), no (append) or cancel")
      ->transform(CLI::CheckedTransformer(answers, CLI::ignore_case).description(""))
      ->type_name("yes|no|cancel");
  command
      .add_option("--jobs", options.jobs,
                  "Files scanned at once (default: one per core); the output is the same for any number")
      ->check(CLI::Range(1, 1024))
      ->type_name("N");
}

void Setup(CLI::App& app) {
  AddOptions(*app.add_subcommand("scan", "Report every instance in the selected files; change nothing"));
  CLI::App* deep = app.add_subcommand("deep-scan", "Scan with the wider deep-scan pattern file; change nothing");
  AddOptions(*deep);
  deepScan = deep;
}

int Run(TCliContext& context, const CLI::App& command) {
  TMainState& state = context.State();
  if (!options.target.empty()) context.SetTarget(options.target);
  if (!options.log.empty()) state.LogFile = context.DosPath(options.log);
  if (!options.patterns.empty()) state.PatternFile = context.DosPath(options.patterns);
  if (!options.searchPatterns.empty()) state.SearchFile = context.DosPath(options.searchPatterns);
  state.OnlyExecIf = !options.allFiles;
  state.OverWriteRecFileIf = options.overwriteLog;
  context.Terminal().YesNoPolicy = options.logAnswer;
  ScanJobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  RunSearchCommand(state, &command == deepScan ? TSearchCommand::DeepScan : TSearchCommand::Scan);
  return kExitOk;
}

const TCommandRegistrar registrar{Setup, Run};

}  // namespace
}  // namespace tolvane::cli
