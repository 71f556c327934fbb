#pragma once
// The terminal host as a command that answers boxes by option shows it. A Retry that --on-error
// gives, not the person at the terminal, stops after kRetriesByOption tries of the same box, so a
// lasting fault cannot keep a script waiting for ever.
#include <string>
#include <string_view>

#include "cli/TerminalHost.h"
#include "host/ForwardingHost.h"

namespace tolvane::cli {

inline constexpr int kRetriesByOption = 3;

// Whether the COPYFILE.BAT notice, whose text just went out as a pane line, is printed again.
enum class TEchoedNotice { Print, Skip };

class TCommandHost final : public TForwardingHost {
 public:
  explicit TCommandHost(TTerminalHost& terminal, TEchoedNotice echoed = TEchoedNotice::Print)
      : TForwardingHost(terminal), terminal_(terminal), echoed_(echoed) {}

  TMsgButton MessageBox(TQuestionId id, TMsgKind kind, std::string_view text, TMsgButtons buttons) override;

 private:
  TTerminalHost& terminal_;
  TEchoedNotice echoed_;
  TQuestionId retriedId_{};
  std::string retriedText_;
  int retries_ = 0;
};

}  // namespace tolvane::cli
