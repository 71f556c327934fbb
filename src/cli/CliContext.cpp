#include "cli/CliContext.h"

#include <tuple>

#include "platform/DosFs.h"
#include "settings/MainState.h"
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

std::pair<std::string, std::string> TCliContext::SplitTarget(std::string_view argument) const {
  const std::string path = DosPath(argument);
  if (dos::DirectoryExists(path)) return {path, "*.*"};
  const auto cut = path.rfind('\\');
  return {path.substr(0, cut + 1), path.substr(cut + 1)};  // keeps the backslash: "C:\" or "C:\DEMO\"
}

void TCliContext::SetTarget(std::string_view argument) {
  std::tie(state_.EditDir, state_.EditFile) = SplitTarget(argument);
}

std::vector<std::string> TCliContext::Targets(const std::vector<std::string>& arguments) const {
  std::vector<std::string> targets;
  for (const std::string& argument : arguments) {
    const auto [directory, file] = SplitTarget(argument);
    // A file name or mask is looked for in every folder below; a missing folder is a typing error.
    if (!dos::DirectoryExists(directory))
      RaiseUserError("Error! Target %s: folder %s not found", {argument, directory});
    targets.push_back(JoinPath(directory, file));
  }
  return targets;
}

}  // namespace tolvane::cli
