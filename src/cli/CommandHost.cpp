#include "cli/CommandHost.h"

namespace tolvane::cli {

void TCommandHost::AppendMessage(std::string_view line) {
  if (echoed_ == TEchoedNotice::Skip) lastLine_ = line;
  terminal_.AppendMessage(line);
}

TMsgButton TCommandHost::MessageBox(TMsgKind kind, std::string_view text, TMsgButtons buttons) {
  if (echoed_ == TEchoedNotice::Skip && buttons == static_cast<TMsgButtons>(TMsgButton::OK) && text == lastLine_)
    return TMsgButton::OK;
  if (HasButton(buttons, TMsgButton::Retry) && terminal_.RetryPolicy == TRetryPolicy::Retry) {
    retries_ = text == retriedText_ ? retries_ + 1 : 1;
    retriedText_ = text;
    if (retries_ > kRetriesByOption) return TMsgButton::Cancel;
  }
  return terminal_.MessageBox(kind, text, buttons);
}

}  // namespace tolvane::cli
