// tolvane set-range [YEAR]: the year range dialog's OK on the command line. The year is checked
// as the dialog checks it, then the driver line is written exactly as the program writes it.
#include <CLI/CLI.hpp>

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "settings/DriverInstall.h"

namespace tolvane::cli {
namespace {

std::string yearText = "1950";

void Setup(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "set-range", "Set the first year of the clock driver's 100-year range (100..9900) in C:\\Config.sys");
  command->add_option("year", yearText, "First year of the range")->type_name("YEAR")->capture_default_str();
}

int Run(TCliContext& context, const CLI::App&) {
  const int year = CheckStartYear(yearText);
  context.State().StartYear = year;
  InstallDriver(context.State(), year);
  return kExitOk;
}

const TCommandRegistrar registrar{Setup, Run, TDriverGate::NotRequired};

}  // namespace
}  // namespace tolvane::cli
