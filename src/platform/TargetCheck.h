#pragma once
// Whether a walk's target names anything, asked before the walk starts. A walk over a folder that
// is not there visits nothing and would look like a run over 0 files; a front end asks here first
// to tell a typing error from an empty folder.
#include <string>
#include <string_view>

namespace tolvane::dos {

enum class TTargetKind {
  Folder,   // an existing folder: the walk takes every file below it
  File,     // an existing regular file
  Mask,     // a wildcard mask ("*", "?") in its last name, in an existing folder
  Missing,  // nothing of that name (or no folder for the mask)
};

struct TTargetCheck {
  TTargetKind Kind = TTargetKind::Missing;
  // Empty when the walk can start; otherwise why not, as the platform says it: "File not found",
  // "Path not found" (a folder on the way is missing), "Invalid drive", "Path too long", "Link or
  // special file", or "Access denied" for a folder or file that exists but cannot be read.
  std::string Problem;
  // The host path the target resolves to, when it resolves (for a message that shows both).
  std::string HostPath;

  bool Usable() const { return Problem.empty(); }
};

// The target is a DOS path, taken as the walk takes it (relative against the current directory,
// "/" as a separator too). Nothing is created or changed.
TTargetCheck CheckTarget(std::string_view dosTarget);

}  // namespace tolvane::dos
