#pragma once
// --explain on scan, deep-scan and fix: under the pane line of each instance, its place in the
// file's structure and its instructions, before and after the fix. The pane lines stay as they
// are; the explanation lines go to standard output after them, indented. An instance that the
// fix question asks about is explained before the question instead, so that the code is seen
// before the answer.
#include <optional>

#include "cli/TerminalHost.h"
#include "explain/InstanceExplainer.h"
#include "host/ForwardingHost.h"

namespace CLI {
class App;
}

namespace tolvane::cli {

// The indent of the explanation lines under a pane line.
inline constexpr std::string_view kExplainIndent = "      ";

class TExplainHost final : public TForwardingHost {
 public:
  // Forwards to next; writes the explanation lines through out (the terminal's pane lines). With
  // the terminal that asks the fix question, an instance it asks about is explained before it.
  TExplainHost(IHost& next, IHost& out, const TTerminalHost* asker = nullptr)
      : TForwardingHost(next), out_(out), asker_(asker) {}

  bool WantsInstances() const override { return true; }
  void InstanceFound(const TInstanceView& instance) override;
  TFixAnswer AskFix(std::string_view question) override;
  void InstanceShown(const TInstanceView& instance) override;

 private:
  IHost& out_;
  const TTerminalHost* asker_;
  std::optional<TInstanceView> found_;  // the instance the next fix question asks about
  bool explained_ = false;              // ... and it was explained before the question
  explain::TInstanceExplainer explainer_;
};

// --explain on a command.
void AddExplainOption(CLI::App& command, bool& explain);

}  // namespace tolvane::cli
