#include "cli/CliContext.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <tuple>

#include "platform/DosFs.h"
#include "platform/SkippedEntries.h"
#include "platform/TargetCheck.h"
#include "settings/MainState.h"
#include "text/Errors.h"

namespace tolvane::cli {

namespace {

bool CarriedByDos(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte != 0x7F && std::string_view("\\:\"<>|").find(c) == std::string_view::npos;
}

// The first name of a host path that a DOS path cannot carry (a backslash, a colon, a control
// character, ...; "*" and "?" only in the last name, where they make a mask); empty when none.
std::string NameDosCannotCarry(std::string_view hostPath) {
  std::size_t start = 0;
  while (start <= hostPath.size()) {
    const std::size_t end = std::min(hostPath.find('/', start), hostPath.size());
    const std::string_view name = hostPath.substr(start, end - start);
    const bool last = end == hostPath.size();
    for (const char c : name)
      if (!CarriedByDos(c) || (!last && (c == '*' || c == '?'))) return std::string(name);
    start = end + 1;
  }
  return {};
}

}  // namespace

std::string TCliContext::DosPath(std::string_view argument) const {
  if (argument.empty()) RaiseUserError("Error! An empty path names nothing");
  if (argument.find('/') == std::string_view::npos) return dos::ExpandPath(argument);
  if (const std::string bad = NameDosCannotCarry(argument); !bad.empty())
    throw TUserException(std::string(argument) + ": the name \"" + bad + "\" cannot be part of a DOS path");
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
    // A target that names nothing is a typing error, told before anything is walked, with the
    // path as it was typed: a walk would only show a run over 0 files.
    // A target typed as a folder ("C:\NOPE\") keeps saying so: it names a folder, not a file.
    const bool asFolder = argument.ends_with('\\') || argument.ends_with('/');
    const dos::TTargetCheck check = dos::CheckTarget(DosPath(argument) + (asFolder ? "\\" : ""));
    if (!check.Usable()) throw TUserException("Target " + argument + ": " + check.Problem);
    const auto [directory, file] = SplitTarget(argument);
    targets.push_back(JoinPath(directory, file));
  }
  return targets;
}

std::vector<std::string> TCliContext::ListedTargets(const std::string& list, bool nulSeparated) const {
  std::string text;
  if (list == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(list, std::ios::binary);
    if (!in) throw TUserException("--files-from " + list + ": " + std::strerror(errno));
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const char end = nulSeparated ? '\0' : '\n';
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = text.find(end, start);
    if (stop == std::string::npos) stop = text.size();
    std::string path = text.substr(start, stop - start);
    start = stop + 1;
    if (!nulSeparated && !path.empty() && path.back() == '\r') path.pop_back();
    if (path.empty()) continue;
    // A host name that a DOS path cannot carry is left out as the walk leaves it out.
    if (path.find('/') != std::string::npos && !NameDosCannotCarry(path).empty()) {
      dos::NoteSkipped(dos::TSkipReason::DosName, path);
      continue;
    }
    paths.push_back(std::move(path));
  }
  return Targets(paths);
}

}  // namespace tolvane::cli
