#pragma once
// What one command run of the command line works with: the main state (defaults set, drive
// table applied, DriverFound from the driver check), the terminal host, and the turning of path
// arguments into DOS paths.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/TerminalHost.h"
#include "settings/MainState.h"

namespace tolvane::cli {

class TCliContext {
 public:
  explicit TCliContext(TTerminalHost& terminal) : terminal_(terminal) {}

  TMainState& State() { return state_; }
  TTerminalHost& Terminal() { return terminal_; }

  // A path argument as a DOS path: a host path (any argument holding "/") through the drive
  // table, a DOS path made absolute against the current directory. A host path no drive reaches,
  // or one with names a DOS path cannot carry, raises a user error. A wildcard mask may end a
  // host path ("/home/me/dos/*.EXE").
  std::string DosPath(std::string_view argument) const;

  // Sets EditDir and EditFile from a target argument: a directory gives itself and "*.*",
  // anything else (a file or a mask) its folder and its last name.
  void SetTarget(std::string_view argument);

  // The target a walk takes from each argument (what SetTarget would make of it, joined), in the
  // order given. A target that does not exist or cannot be read (dos::CheckTarget) raises a user
  // error naming it as typed and saying why, before anything is walked.
  std::vector<std::string> Targets(const std::vector<std::string>& arguments) const;

  // The targets of a --files-from list (a host file, or "-" for standard input): one path a line
  // (or, with nulSeparated, a path ending with NUL), blank lines left out. Each is checked as a
  // command-line target is, except that a host path holding a name DOS cannot carry is left out
  // and counted with the walk's skipped entries, as a walk leaves such a name out. A list that
  // cannot be read raises a user error naming it.
  std::vector<std::string> ListedTargets(const std::string& list, bool nulSeparated) const;

 private:
  // EditDir and EditFile of a target argument.
  std::pair<std::string, std::string> SplitTarget(std::string_view argument) const;

  TTerminalHost& terminal_;
  TMainState state_;
};

}  // namespace tolvane::cli
