// tolvane set-range [YEAR]: the year range dialog's OK on the command line. The year is checked
// as the dialog checks it, then the driver line is written exactly as the program writes it.
#include <CLI/CLI.hpp>

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "settings/DriverInstall.h"
#include "text/Errors.h"

namespace tolvane::cli {
namespace {

std::string yearText = "1950";

void Setup(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "set-range", "Set the first year of the clock driver's 100-year range (100..9900) in C:\\Config.sys");
  command->add_option("year", yearText, "First year of the range")->type_name("YEAR")->capture_default_str();
}

int Run(TCliContext& context, const CLI::App&) {
  int year = 0;
  try {
    year = CheckStartYear(yearText);
  } catch (const EError& e) {
    // The dialog's own text; on the command line a wrong year is a wrong argument.
    throw EUsageError(e.BoxText());
  }
  context.State().StartYear = year;
  InstallDriver(context.State(), year);
  return kExitOk;
}

const TCommandRegistrar registrar{Setup, Run, TDriverGate::NotRequired};

}  // namespace
}  // namespace tolvane::cli
