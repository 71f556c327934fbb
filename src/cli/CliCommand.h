#pragma once
// The registry of the command line's commands. Each command group lives in its own file in
// src/cli/ (it is compiled into the tolvane program) and registers itself with one static
// registrar object:
//
//   namespace tolvane::cli {
//   namespace {
//   std::string target;
//   bool yesAll = false;
//
//   void Setup(CLI::App& app) {
//     CLI::App* scan = app.add_subcommand("scan", "Report every instance; change nothing");
//     scan->add_option("target", target, "DOS path (C:\\DEMO\\*.EXE) or host path")->required();
//     scan->add_flag("--yes-all", yesAll, "Answer every fix question with Yes all");
//   }
//
//   int Run(TCliContext& context, const CLI::App& command) {
//     context.SetTarget(target);                   // EditDir and EditFile
//     if (yesAll) context.Terminal().FixPolicy = TFixPolicy::YesAll;
//     RunSearchCommand(context.State(), TSearchCommand::Scan);
//     return kExitOk;
//   }
//
//   const TCommandRegistrar registrar{Setup, Run};
//   }  // namespace
//   }  // namespace tolvane::cli
//
// The setup adds one or more subcommands to the app (with their options, bound to the file's own
// variables); the run callback is called when one of them was chosen, with that subcommand, after
// the frame has parsed the line, applied the drive table, set the defaults, checked the driver
// line and installed the terminal host. Its result is the exit code. Errors simply propagate:
// TUserException and platform errors print their box text to standard error (kExitError), an
// EUsageError its text (kExitUsage), the silent abort EAbort exits with kExitCancelled without a word.
//
// Options may stand before or after the command name: the program's global options (--drive)
// are reachable from every subcommand.
#include <functional>
#include <stdexcept>
#include <vector>

namespace CLI {
class App;
}

namespace tolvane::cli {

class TCliContext;

// Exit codes of the tolvane program, as grep and ripgrep use them: a script tells found from not
// found from failed.
inline constexpr int kExitOk = 0;             // done; a scan or fix found at least one instance
inline constexpr int kExitNoneFound = 1;      // a scan or fix found no instance
inline constexpr int kExitError = 2;          // an error (its text on standard error)
inline constexpr int kExitNoDriver = 3;       // the driver line is missing from C:\Config.sys
inline constexpr int kExitCancelled = 4;      // cancelled, or questions left unanswered without a terminal
inline constexpr int kExitUsage = 64;         // the command line itself is wrong
inline constexpr int kExitInterrupted = 130;  // Ctrl-C stopped the run

// A wrong argument that only the command can see ("set-range abc"): its text on standard error and
// the exit code of a wrong command line.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether the command runs the program's driver check first (every command but set-range).
enum class TDriverGate { Required, NotRequired };

using TCommandSetup = std::function<void(CLI::App& app)>;
using TCommandRun = std::function<int(TCliContext& context, const CLI::App& command)>;

struct TCommandGroup {
  TCommandSetup setup;
  TCommandRun run;
  TDriverGate gate = TDriverGate::Required;
};

// Every registered group, in registration order.
std::vector<TCommandGroup>& CommandGroups();

class TCommandRegistrar {
 public:
  TCommandRegistrar(TCommandSetup setup, TCommandRun run, TDriverGate gate = TDriverGate::Required);
};

}  // namespace tolvane::cli
