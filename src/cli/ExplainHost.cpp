/*
 * Passes each instance on first, so that its pane line stands above the explanation, then sends
 * the explainer's indented lines directly to out_ instead of through the wrapped host.
 */
#include "cli/ExplainHost.h"

#include <CLI/CLI.hpp>

namespace tolvane::cli {

void TExplainHost::InstanceShown(const TInstanceView& instance) {
  TForwardingHost::InstanceShown(instance);
  for (const std::string& line : explainer_.Lines(instance, kExplainIndent)) out_.AppendMessage(line);
}

void AddExplainOption(CLI::App& command, bool& explain) {
  command.add_flag("--explain", explain,
                   "Under each instance: where it lies in the file (segment, section, code or data) and its "
                   "instructions, before and after the fix (with --json: the fields place, in_data and instructions)");
}

}  // namespace tolvane::cli
