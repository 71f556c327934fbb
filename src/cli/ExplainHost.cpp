#include "cli/ExplainHost.h"

#include <CLI/CLI.hpp>

namespace tolvane::cli {

void TExplainHost::InstanceFound(const TInstanceView& instance) {
  TForwardingHost::InstanceFound(instance);
  found_ = instance;
  explained_ = false;
}

TFixAnswer TExplainHost::AskFix(std::string_view question) {
  if (found_ && !explained_ && asker_ != nullptr && asker_->AsksFixQuestions()) {
    for (const std::string& line : explainer_.Lines(*found_, kExplainIndent)) out_.AppendMessage(line);
    explained_ = true;
  }
  return TForwardingHost::AskFix(question);
}

void TExplainHost::InstanceShown(const TInstanceView& instance) {
  TForwardingHost::InstanceShown(instance);
  const bool already = explained_;
  found_.reset();
  explained_ = false;
  if (already) return;  // its code stands above its question
  for (const std::string& line : explainer_.Lines(instance, kExplainIndent)) out_.AppendMessage(line);
}

void AddExplainOption(CLI::App& command, bool& explain) {
  command.add_flag("--explain", explain,
                   "Under each instance: where it lies in the file (segment, section, code or data) and its "
                   "instructions, before and after the fix (with --json: the fields place, in_data and instructions)");
}

}  // namespace tolvane::cli
