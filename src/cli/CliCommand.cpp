#include "cli/CliCommand.h"

namespace tolvane::cli {

// Built on first use: registrars in other files may run before this file's statics.
std::vector<TCommandGroup>& CommandGroups() {
  static std::vector<TCommandGroup> groups;
  return groups;
}

TCommandRegistrar::TCommandRegistrar(TCommandSetup setup, TCommandRun run, TDriverGate gate) {
  CommandGroups().push_back({std::move(setup), std::move(run), gate});
}

}  // namespace tolvane::cli
