#pragma once
// Options that several commands take, added in one place so that each reads and parses the same
// wherever it appears: the settings of a search run and the answers to the run's boxes.
#include <string>
#include <vector>

#include "cli/TerminalHost.h"
#include "engine/Run.h"

namespace CLI {
class App;
}

namespace tolvane::cli {

class TCliContext;

// The settings of a search run as scan, deep-scan and fix take them.
struct TRunSettings {
  std::vector<std::string> targets;
  bool allFiles = false;
  std::string log;
  std::string patterns;
  std::string searchPatterns;
  bool overwriteLog = false;
  TYesNoPolicy logAnswer = TYesNoPolicy::Ask;
  bool json = false;
  double wait = -1;           // --wait SECONDS; below 0: not given
  bool noLog = false;         // --no-log, or --log - (Scan and Deep Scan)
  std::string filesFrom;      // --files-from: a file of targets, one a line ("-": standard input)
  bool nulSeparated = false;  // -0: the list's paths end with NUL instead
};

// The target arguments' help, the same for every command that takes them.
inline constexpr const char* kTargetHelp =
    "DOS paths (C:\\DEMO\\*.EXE) or host paths, walked in turn with one summary; default: the root of the "
    "program's drive (C:\\*.*)";

// The help texts that differ from command to command. A command offers only the pattern file it
// reads: Scan and Fix --patterns, Deep Scan --search-patterns.
struct TRunSettingsHelp {
  std::string patterns;        // empty: the command has no --patterns
  std::string searchPatterns;  // empty: the command has no --search-patterns
  std::string logAnswer;
  bool noLog = false;  // the command offers --no-log (a scan, which changes nothing)
};

// Adds target, --all-files, --log, --patterns or --search-patterns, --overwrite-log,
// --log-answer and --json, in that order, bound to the settings.
void AddRunSettings(CLI::App& command, TRunSettings& settings, const TRunSettingsHelp& help);

// --wait SECONDS: how long a run waits for another run that holds the log or the drive.
void AddWaitOption(CLI::App& command, double& seconds);
void ApplyWaitOption(TCliContext& context, double seconds);

// Puts the settings given on the line into the main state, the log answer into the terminal host.
// Returns the targets to walk (TCliContext::Targets, then those of --files-from; empty: the
// default target). A --files-from list that names nothing to walk raises a user error: the run
// must not fall back to the default target.
std::vector<std::string> ApplyRunSettings(TCliContext& context, const TRunSettings& settings);

// The run options the settings ask for beside the main state's: file targets alone, no log.
void ApplyRunOptions(const TRunSettings& settings, TRunOptions& options);

// --indirect modify|skip|cancel: the answer to the indirect-modify box.
void AddIndirectOption(CLI::App& command, TIndirectPolicy& indirect, const std::string& help);

// --on-error cancel|retry|ignore: the answer to the Cancel/Retry/Ignore boxes.
void AddOnErrorOption(CLI::App& command, TRetryPolicy& onError, const std::string& help);

}  // namespace tolvane::cli
