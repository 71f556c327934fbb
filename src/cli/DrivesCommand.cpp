// tolvane drives: the drive table as this start of the program sees it, where each letter comes
// from, and where the program reads and writes its own files.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "platform/DosFs.h"
#include "platform/UserFolders.h"
#include "settings/MainState.h"

namespace tolvane::cli {
namespace {

void Setup(CLI::App& app) {
  app.add_subcommand("drives",
                     "Print the drive table, where each letter comes from, and where the program's files are");
}

void PrintLine(const std::string& text) { std::printf("%s\n", text.c_str()); }

// Adds the host path in parentheses when the drive table yields one; otherwise the DOS path stands
// alone.
std::string Named(const std::string& dosPath) {
  const auto host = dos::HostPathOf(dosPath);
  return dosPath + (host ? " (" + *host + ")" : "");
}

int Run(TCliContext& context, const CLI::App&) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // An image's files are not taken out of it to say which it is.
    const auto image = dos::DriveImage(letter);
    const auto folder = image ? image : dos::DriveFolder(letter);
    if (!folder) continue;
    std::string line = std::string(1, letter) + ": " + (image ? "image " : "") + *folder;
    line.resize(std::max<std::size_t>(line.size() + 2, 40), ' ');
    PrintLine(line + dos::DriveOrigin(letter));
  }
  const dos::TProgramFolders folders = dos::ProgramFolders();
  const TMainState& state = context.State();
  PrintLine("");
  PrintLine("Program folder: " + Named(Homepath()) + (folders.shared ? ", " + folders.why : ""));
  PrintLine("Fix log:        " + Named(state.LogFile));
  PrintLine("COPYFILE.BAT:   " + Named(OutputHome() + "\\COPYFILE.BAT"));
  const std::string ini = folders.config + "/drives.ini";
  std::error_code ec;
  PrintLine("drives.ini:     " + ini + (std::filesystem::is_regular_file(ini, ec) ? "" : " (none)"));
  if (const auto conf = dos::DefaultDosboxConf())
    PrintLine("DOSBox:         " + *conf + " (not read; --dosbox-conf " + *conf + " takes its drives)");
  return kExitOk;
}

// NotRequired lets the table be printed even when the driver line is missing from the
// configuration.
const TCommandRegistrar registrar{Setup, Run, TDriverGate::NotRequired};

}  // namespace
}  // namespace tolvane::cli
