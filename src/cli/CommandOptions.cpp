#include "cli/CommandOptions.h"

#include <CLI/CLI.hpp>

#include <utility>
#include <vector>

#include "cli/CliContext.h"
#include "cli/JsonLines.h"
#include "text/Errors.h"
#include "text/Text.h"

namespace tolvane::cli {
namespace {

// An option taking one of the names (any case), shown in the help as "a|b|c" in the given order.
// Only the names are accepted: a wrong one is refused with the list of names.
template <typename T>
void AddAnswerOption(CLI::App& command, const std::string& name, T& answer,
                     const std::vector<std::pair<std::string, T>>& choices, const std::string& help) {
  // The same names serve the check and the display: yes, no and cancel are joined to
  // "yes|no|cancel", the form KindOf in CliWords.cpp reports as choices.
  std::vector<std::string> names;
  std::string shown;
  for (const auto& [choice, value] : choices) {
    names.push_back(choice);
    shown += (shown.empty() ? "" : "|") + choice;
  }
  // The callback runs at parse time, long after this function has returned. It therefore holds its
  // own copy of the choices, and the variable behind answer must live until the parse is done.
  command
      .add_option_function<std::string>(
          name,
          [&answer, choices](const std::string& given) {
            for (const auto& [choice, value] : choices)
              if (SameText(choice, given)) answer = value;
          },
          help)
      ->check(CLI::IsMember(names, CLI::ignore_case).description(""))
      ->type_name(shown);
}

}  // namespace

void AddRunSettings(CLI::App& command, TRunSettings& settings, const TRunSettingsHelp& help) {
  command.add_option("target", settings.targets, kTargetHelp);
  command.add_flag("--all-files", settings.allFiles, "Search every file, not only executables");
  command
      .add_option("--log", settings.log,
                  help.noLog ? "Fix log (default RVXFind.Log in the program folder; - for none, as --no-log)"
                             : "Fix log (default RVXFind.Log in the program folder)")
      ->type_name("PATH");
  if (help.noLog)
    command.add_flag("--no-log", settings.noLog,
                     "Write no fix log: a read-only scan (of an archive, or one shard of many run at once)");
  command
      .add_option("--files-from", settings.filesFrom,
                  "Also walk the paths listed in the file (- for standard input), one DOS or host path a line; "
                  "a file listed is that file alone")
      ->type_name("PATH");
  command.add_flag("-0,--null", settings.nulSeparated, "The --files-from list's paths end with NUL, not a line end");
  if (!help.patterns.empty()) command.add_option("--patterns", settings.patterns, help.patterns)->type_name("PATH");
  if (!help.searchPatterns.empty())
    command.add_option("--search-patterns", settings.searchPatterns, help.searchPatterns)->type_name("PATH");
  command.add_flag("--overwrite-log", settings.overwriteLog,
                   "Offer to delete an existing log first (asked; see --log-answer)");
  AddAnswerOption(command, "--log-answer", settings.logAnswer,
                  {{"yes", TYesNoPolicy::Yes}, {"no", TYesNoPolicy::No}, {"cancel", TYesNoPolicy::Cancel}},
                  help.logAnswer);
  AddWaitOption(command, settings.wait);
  AddJsonOption(command, settings.json);
}

std::vector<std::string> ApplyRunSettings(TCliContext& context, const TRunSettings& settings) {
  TMainState& state = context.State();
  std::vector<std::string> targets = context.Targets(settings.targets);
  if (!settings.targets.empty()) context.SetTarget(settings.targets.front());
  if (!settings.filesFrom.empty()) {
    const std::vector<std::string> listed = context.ListedTargets(settings.filesFrom, settings.nulSeparated);
    if (listed.empty() && targets.empty())
      throw TUserException("--files-from " + settings.filesFrom + " lists no file or folder to walk");
    if (settings.targets.empty() && !listed.empty()) context.SetTarget(listed.front());
    targets.insert(targets.end(), listed.begin(), listed.end());
  }
  if (!settings.log.empty() && settings.log != "-") state.LogFile = context.DosPath(settings.log);
  if (!settings.patterns.empty()) state.PatternFile = context.DosPath(settings.patterns);
  if (!settings.searchPatterns.empty()) state.SearchFile = context.DosPath(settings.searchPatterns);
  state.OnlyExecIf = !settings.allFiles;
  state.OverWriteRecFileIf = settings.overwriteLog;
  context.Terminal().YesNoPolicy = settings.logAnswer;
  ApplyWaitOption(context, settings.wait);
  return targets;
}

void AddWaitOption(CLI::App& command, double& seconds) {
  command
      .add_option("--wait", seconds,
                  "Wait at most this long for another run that holds the log or the drive, then give up "
                  "(exit 2); default: wait and say so, without a terminal 60 s")
      ->type_name("SECONDS")
      ->check(CLI::NonNegativeNumber);
}

void ApplyWaitOption(TCliContext& context, double seconds) {
  if (seconds >= 0) context.Terminal().WaitLimit = seconds;
}

void ApplyRunOptions(const TRunSettings& settings, TRunOptions& options) {
  options.FileTargetsAloneIf = true;
  options.NoLogIf = settings.noLog || settings.log == "-";
}

void AddIndirectOption(CLI::App& command, TIndirectPolicy& indirect, const std::string& help) {
  AddAnswerOption(
      command, "--indirect", indirect,
      {{"modify", TIndirectPolicy::Modify}, {"skip", TIndirectPolicy::Skip}, {"cancel", TIndirectPolicy::Cancel}},
      help);
}

void AddOnErrorOption(CLI::App& command, TRetryPolicy& onError, const std::string& help) {
  AddAnswerOption(command, "--on-error", onError,
                  {{"cancel", TRetryPolicy::Cancel}, {"retry", TRetryPolicy::Retry}, {"ignore", TRetryPolicy::Ignore}},
                  help);
}

}  // namespace tolvane::cli
