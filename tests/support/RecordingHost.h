#pragma once
// A host for tests: records every status text, pane line and bar value, and answers the
// questions from scripted queues (an empty queue answers as a box closed otherwise).
#include <deque>
#include <string>
#include <vector>

#include "host/Host.h"

namespace tolvane::test {

class TRecordingHost : public IHost {
 public:
  std::vector<std::string> status;
  std::vector<std::string> messages;
  std::vector<int> gauge;
  std::vector<std::string> questions;  // every question's text, in order
  int processed = 0;
  std::vector<std::vector<std::string>> results;

  std::deque<TFixAnswer> fixAnswers;
  std::deque<TModAnswer> modAnswers;
  std::deque<TMsgButton> boxAnswers;

  void SetStatus(std::string_view text) override { status.emplace_back(text); }
  void AppendMessage(std::string_view line) override { messages.emplace_back(line); }
  void ClearMessages() override { messages.clear(); }
  void SetGauge(int percent) override { gauge.push_back(percent); }
  void ProcessMessages() override { ++processed; }
  TFixAnswer AskFix(std::string_view question) override;
  TModAnswer AskIndirect(std::string_view label) override;
  TMsgButton MessageBox(TQuestionId id, TMsgKind kind, std::string_view text, TMsgButtons buttons) override;
  void ShowResult(const std::vector<std::string>& lines) override { results.push_back(lines); }
};

}  // namespace tolvane::test
