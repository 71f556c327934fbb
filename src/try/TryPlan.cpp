#include "try/TryPlan.h"

#include <algorithm>
#include <filesystem>
#include <thread>

#include "platform/DosFs.h"
#include "settings/MainState.h"
#include "text/Errors.h"
#include "text/Format.h"
#include "text/Text.h"
#include "try/DosText.h"

namespace tolvane::trial {
namespace fs = std::filesystem;

namespace {

char DriveOf(const std::string& dosPath) { return dosPath.size() >= 2 && dosPath[1] == ':' ? dosPath[0] : '?'; }

// A name DOSBox shows as it is: at most 8 characters, a dot and at most 3 more, none of the
// characters DOS keeps for itself.
bool IsShortName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3 || extension.find('.') != std::string_view::npos)
    return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ' ||
           std::string_view("\"*+,/:;<=>?[\\]|").find(c) != std::string_view::npos;
  });
}

void CheckShortNames(const std::string& dosPath) {
  const std::string rest = DosRest(dosPath);
  std::size_t start = 0;
  while (start < rest.size()) {
    const std::size_t end = std::min(rest.find('\\', start), rest.size());
    const std::string name = rest.substr(start, end - start);
    if (!IsShortName(name))
      RaiseUserError("DOSBox takes names of 8.3 characters only: \"%s\" in %s is not one", {name, dosPath});
    start = end + 1;
  }
}

// A path taken against the run's current folder, as DOS takes it there.
std::string AgainstFolder(const std::string& path, const std::string& folder) {
  if (path.size() >= 2 && path[1] == ':') return dos::ExpandPath(path);
  if (!path.empty() && (path[0] == '\\' || path[0] == '/')) return dos::ExpandPath(folder.substr(0, 2) + path);
  return dos::ExpandPath(JoinPath(folder, path));
}

// The argument as the run types it. A line end would start a command of its own and a
// redirection would take the output or the input the try reads, so both are refused; "%" is
// doubled, since the run's commands are a batch file.
std::string TypedArgument(const std::string& argument) {
  std::string typed;
  for (const char c : argument) {
    if (static_cast<unsigned char>(c) < ' ')
      RaiseUserError("The program's argument \"%s\" holds a control character", {argument});
    if (c == '<' || c == '>' || c == '|')
      RaiseUserError(
          "The program's argument \"%s\" holds a redirection (<, > or |): the try reads what the program "
          "prints itself (use --input for what it reads, --capture for the files it writes)",
          {argument});
    typed += c;
    if (c == '%') typed += '%';
  }
  return typed;
}

// The folder's host path relative to the drive's folder ("" for the drive's root).
std::string RelativeTo(const std::string& host, const std::string& driveFolder) {
  std::error_code ec;
  const fs::path relative = fs::weakly_canonical(host, ec).lexically_relative(fs::weakly_canonical(driveFolder, ec));
  const std::string text = relative.string();
  return text == "." ? "" : text;
}

bool Quotable(const std::string& hostPath) {
  return hostPath.find('"') == std::string::npos &&
         std::none_of(hostPath.begin(), hostPath.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; });
}

}  // namespace

std::string DosRest(const std::string& dosPath) {
  std::string rest = dosPath.size() >= 2 && dosPath[1] == ':' ? dosPath.substr(2) : dosPath;
  while (!rest.empty() && rest.front() == '\\') rest.erase(0, 1);
  while (!rest.empty() && rest.back() == '\\') rest.pop_back();
  return rest;
}

TTryPlan PlanTry(const TTryRequest& request) {
  TTryPlan plan;
  plan.Emulator = FindEmulator();

  plan.Program = dos::ExpandPath(request.Program);
  if (!dos::FileExists(plan.Program)) RaiseUserError("The program %s does not exist", {plan.Program});
  const std::string extension =
      UpperCase(plan.Program.substr(std::min(plan.Program.size(), plan.Program.rfind('.') + 1)));
  if (extension != "COM" && extension != "EXE" && extension != "BAT")
    RaiseUserError("%s is not a DOS program (.COM, .EXE or .BAT)", {plan.Program});
  const std::string programFolder = plan.Program.substr(0, plan.Program.rfind('\\'));
  plan.CurrentDir = request.CurrentDir.empty() ? programFolder : dos::ExpandPath(request.CurrentDir);
  if (plan.CurrentDir.size() > 3 && plan.CurrentDir.back() == '\\') plan.CurrentDir.pop_back();
  if (!dos::DirectoryExists(plan.CurrentDir)) RaiseUserError("The folder %s does not exist", {plan.CurrentDir});
  for (const std::string& capture : request.Captures) plan.Captures.push_back(AgainstFolder(capture, plan.CurrentDir));
  for (const std::string& path : std::vector<std::string>{plan.Program, plan.CurrentDir}) CheckShortNames(path);
  for (const std::string& path : plan.Captures) CheckShortNames(path);

  // The drives: every letter of the drive table but Z:, which DOSBox keeps for its own programs.
  std::vector<char> used;
  for (char letter = 'A'; letter <= 'Y'; ++letter) {
    const auto folder = dos::DriveFolder(letter);
    std::error_code ec;
    if (!folder || !fs::is_directory(*folder, ec)) continue;
    if (!Quotable(*folder))
      RaiseUserError("DOSBox cannot mount the folder of drive %s: (%s)", {std::string(1, letter), *folder});
    plan.Drives.push_back({letter, *folder, true, {}});
    used.push_back(letter);
  }
  for (const std::string& path : [&] {
         std::vector<std::string> paths{plan.Program, plan.CurrentDir};
         paths.insert(paths.end(), plan.Captures.begin(), plan.Captures.end());
         return paths;
       }()) {
    const char drive = DriveOf(path);
    if (std::find(used.begin(), used.end(), drive) == used.end())
      RaiseUserError(drive == 'Z' ? "%s is on drive Z:, which DOSBox keeps for itself: map its folder to a drive "
                                    "of its own (--drive D=FOLDER)"
                                  : "%s is on no drive of the drive table",
                     {path});
  }
  plan.WorkLetter = 0;
  for (char letter = 'Y'; letter >= 'D' && !plan.WorkLetter; --letter)
    if (std::find(used.begin(), used.end(), letter) == used.end()) plan.WorkLetter = letter;
  if (!plan.WorkLetter) RaiseUserError("Every drive letter from D: to Y: is mapped: a try needs one of its own");

  // What each run copies of each drive: a small drive whole, of a larger one the folders the
  // program needs.
  for (TDriveCopy& drive : plan.Drives) {
    if (TreeSize(drive.Source, kWholeDriveBytes, kWholeDriveEntries)) continue;
    drive.Whole = false;
    std::vector<std::string> dosFolders;
    for (const std::string& path : {programFolder, plan.CurrentDir})
      if (DriveOf(path) == drive.Letter && std::find(dosFolders.begin(), dosFolders.end(), path) == dosFolders.end())
        dosFolders.push_back(path);
    for (const std::string& dosFolder : dosFolders) {
      const auto host = dos::HostPathOf(dosFolder);
      if (!host) RaiseUserError("The folder %s cannot be reached", {dosFolder});
      if (!TreeSize(*host, kNeededFolderBytes, 1u << 20))
        RaiseUserError("The folder %s holds more than %d MB: too much to copy for every run (--cd a smaller one)",
                       {dosFolder, static_cast<int>(kNeededFolderBytes >> 20)});
      drive.Folders.push_back(RelativeTo(*host, drive.Source));
    }
    std::string shown;
    for (const std::string& dosFolder : dosFolders) shown += (shown.empty() ? "" : " and ") + dosFolder;
    plan.Notes.push_back(Format("Drive %s: holds more than %d MB; each run gets %s",
                                {std::string(1, drive.Letter), static_cast<int>(kWholeDriveBytes >> 20),
                                 shown.empty() ? std::string("an empty one") : "a copy of " + shown + " alone"}));
  }

  // The command line, as typed at the DOS prompt in the current folder.
  const bool here = SameText(programFolder, plan.CurrentDir);
  std::string command = here ? plan.Program.substr(plan.Program.rfind('\\') + 1) : plan.Program;
  // A batch file run from a batch file would not return. (DOSBox's shell does not redirect a batch
  // file's own echoes: only what the programs it runs print reaches the screen's text.)
  if (extension == "BAT") command = "CALL " + command;
  for (const std::string& argument : request.Arguments) command += " " + TypedArgument(argument);
  if (command.size() > 120) RaiseUserError("The program's command line is longer than DOS takes (126 characters)");
  plan.CommandLine = command;
  if (request.Input) plan.Input = TypedInput(*request.Input);

  if (request.Driver) {
    const std::string folder = dos::ProgramHostDir();
    plan.LoadSys = folder + "/LOADSYS.COM";
    plan.DriverFile = folder + "/TOLVN.SYS";
    std::error_code ec;
    if (!fs::is_regular_file(plan.LoadSys, ec) || !fs::is_regular_file(plan.DriverFile, ec))
      RaiseUserError(
          "The clock driver's files LOADSYS.COM and TOLVN.SYS are not in the program folder %s (run "
          "without the driver: --no-driver)",
          {folder});
  }
  plan.StartYear = request.StartYear;
  if (request.Dates.empty()) RaiseUserError("No date to run the program on");
  plan.Dates = request.Dates;
  plan.Compare = request.Compare;
  if (!request.PatternFile.empty()) plan.PatternFile = dos::ExpandPath(request.PatternFile);
  if (request.TimeLimitSeconds < 1) RaiseUserError("The time limit must be at least one second");
  plan.Limit = std::chrono::seconds(request.TimeLimitSeconds);
  plan.Jobs = request.Jobs > 0 ? request.Jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return plan;
}

}  // namespace tolvane::trial
