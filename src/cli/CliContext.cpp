#include "cli/CliContext.h"

#include "platform/DosFs.h"
#include "text/Errors.h"

namespace tolvane::cli {

std::string TCliContext::DosPath(std::string_view argument) const {
  if (argument.empty()) RaiseUserError("Error! An empty path names nothing");
  if (argument.find('/') == std::string_view::npos) return dos::ExpandPath(argument);
  // A host path; its last name may be a mask, which the drive table does not know.
  std::string_view folder = argument;
  std::string mask;
  const auto slash = argument.rfind('/');
  const std::string_view last = argument.substr(slash + 1);
  if (last.find_first_of("*?") != std::string_view::npos) {
    folder = argument.substr(0, slash + 1);
    mask = last;
  }
  auto dosPath = dos::DosPathOf(folder.empty() ? std::string_view("/") : folder);
  if (!dosPath) RaiseUserError("Error! No drive reaches %s", {argument});
  if (mask.empty()) return *dosPath;
  return JoinPath(*dosPath, mask);
}

void TCliContext::SetTarget(std::string_view argument) {
  const std::string path = DosPath(argument);
  if (dos::DirectoryExists(path)) {
    state_.EditDir = path;
    state_.EditFile = "*.*";
    return;
  }
  const auto cut = path.rfind('\\');
  state_.EditDir = path.substr(0, cut + 1);  // keeps the backslash: "C:\" or "C:\DEMO\"
  state_.EditFile = path.substr(cut + 1);
}

}  // namespace tolvane::cli
