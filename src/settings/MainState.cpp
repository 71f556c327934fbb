#include "settings/MainState.h"

#include "platform/DosFs.h"
#include "platform/UserFolders.h"

namespace tolvane {

namespace {
std::string homeDir;  // filled on first use
}

void SetDefaults(TMainState& state) {
  state.EditDir = dos::ProgramFolders().shared ? std::string("C:\\") : DrivePart(Homepath()) + "\\";
  state.EditFile = "*.*";
  state.PatternFile = Homepath() + "\\Pattern.RVX";
  state.SearchFile = Homepath() + "\\Search.RVX";
  state.LogFile = OutputHome() + "\\RVXFind.Log";
  state.OnlyExecIf = true;
  state.BackUpIf = true;
  state.OverWriteRecFileIf = false;
  state.StartYear = 1950;
}

std::string Homepath() {
  if (homeDir.empty()) {
    const std::string program = dos::ProgramPath();
    const auto slash = program.rfind('\\');
    homeDir = slash == std::string::npos ? std::string() : program.substr(0, slash);
  }
  return homeDir;
}

std::string OutputHome() {
  const dos::TProgramFolders folders = dos::ProgramFolders();
  if (!folders.shared) return Homepath();
  std::string dosPath = dos::DosPathOf(folders.state).value_or(Homepath());
  if (!dosPath.empty() && dosPath.back() == '\\') dosPath.pop_back();
  return dosPath;
}

void ResetHomepath() { homeDir.clear(); }

std::string TargetPath(const TMainState& state) { return JoinPath(state.EditDir, state.EditFile); }

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string out(directory);
  if (out.empty() || out.back() != '\\') out += '\\';
  out += name;
  return out;
}

std::string DrivePart(std::string_view path) {
  const auto colon = path.rfind(':');
  return colon == std::string_view::npos ? std::string() : std::string(path.substr(0, colon + 1));
}

}  // namespace tolvane
