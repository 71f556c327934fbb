#include "cli/CommandHost.h"

namespace tolvane::cli {

TMsgButton TCommandHost::MessageBox(TQuestionId id, TMsgKind kind, std::string_view text, TMsgButtons buttons) {
  if (echoed_ == TEchoedNotice::Skip && id == TQuestionId::CopyFileNotice) return TMsgButton::OK;
  if (AnswerKindOf(id) == TAnswerKind::RetryIgnore && terminal_.RetryPolicy == TRetryPolicy::Retry) {
    // The same box again (the same question about the same file) counts one more try.
    const bool again = retries_ > 0 && id == retriedId_ && text == retriedText_;
    retries_ = again ? retries_ + 1 : 1;
    retriedId_ = id;
    retriedText_ = text;
    if (retries_ > kRetriesByOption) return TMsgButton::Cancel;
  }
  return TForwardingHost::MessageBox(id, kind, text, buttons);
}

}  // namespace tolvane::cli
