/*
 * Records each question's text before taking the next scripted answer, so questions and answers
 * pair up in order.
 */
#include "support/RecordingHost.h"

namespace tolvane::test {

// Each answer is used once; an empty queue gives the closed value.
template <typename T>
static T Next(std::deque<T>& queue, T closed) {
  if (queue.empty()) return closed;
  T answer = queue.front();
  queue.pop_front();
  return answer;
}

TFixAnswer TRecordingHost::AskFix(std::string_view question) {
  questions.emplace_back(question);
  return Next(fixAnswers, TFixAnswer::Closed);
}

TModAnswer TRecordingHost::AskIndirect(std::string_view label) {
  questions.emplace_back(label);
  return Next(modAnswers, TModAnswer::Closed);
}

TMsgButton TRecordingHost::MessageBox(TQuestionId, TMsgKind kind, std::string_view text, TMsgButtons) {
  // Caption and text are joined so that tests can compare both at once.
  questions.push_back(std::string(MsgCaption(kind)) + ": " + std::string(text));
  return Next(boxAnswers, TMsgButton::Cancel);
}

}  // namespace tolvane::test
