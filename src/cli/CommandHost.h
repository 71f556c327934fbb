#pragma once
// The terminal host as a command that answers boxes by option shows it. A Retry that --on-error
// gives, not the person at the terminal, stops after kRetriesByOption tries of the same box, so a
// lasting fault cannot keep a script waiting for ever.
#include <string>
#include <string_view>
#include <vector>

#include "cli/TerminalHost.h"

namespace tolvane::cli {

inline constexpr int kRetriesByOption = 3;

// Whether a one-button notice whose text just went out as a pane line is printed again.
enum class TEchoedNotice { Print, Skip };

class TCommandHost final : public IHost {
 public:
  explicit TCommandHost(TTerminalHost& terminal, TEchoedNotice echoed = TEchoedNotice::Print)
      : terminal_(terminal), echoed_(echoed) {}

  void SetStatus(std::string_view text) override { terminal_.SetStatus(text); }
  void AppendMessage(std::string_view line) override;
  void ClearMessages() override { terminal_.ClearMessages(); }
  void SetGauge(int percent) override { terminal_.SetGauge(percent); }
  void ProcessMessages() override { terminal_.ProcessMessages(); }
  TFixAnswer AskFix(std::string_view question) override { return terminal_.AskFix(question); }
  TModAnswer AskIndirect(std::string_view label) override { return terminal_.AskIndirect(label); }
  TMsgButton MessageBox(TMsgKind kind, std::string_view text, TMsgButtons buttons) override;
  void UpdateCommands(bool busy) override { terminal_.UpdateCommands(busy); }
  void ShowResult(const std::vector<std::string>& lines) override { terminal_.ShowResult(lines); }

 private:
  TTerminalHost& terminal_;
  TEchoedNotice echoed_;
  std::string lastLine_;
  std::string retriedText_;
  int retries_ = 0;
};

}  // namespace tolvane::cli
