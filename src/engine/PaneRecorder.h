#pragma once
// Keeps the message pane's lines of a run for its result window, while every call goes on to
// the host that shows the run. Installed for the length of one command.
#include <string>
#include <vector>

#include "host/Host.h"

namespace tolvane {

class TPaneRecorder : public IHost {
 public:
  // Forwards to the host installed now and installs itself in its place until destroyed.
  TPaneRecorder();
  ~TPaneRecorder() override;
  TPaneRecorder(const TPaneRecorder&) = delete;
  TPaneRecorder& operator=(const TPaneRecorder&) = delete;

  // The pane's lines since it was last cleared.
  const std::vector<std::string>& Lines() const { return lines_; }

  void SetStatus(std::string_view text) override { shown_.SetStatus(text); }
  void AppendMessage(std::string_view line) override;
  void ClearMessages() override;
  void SetGauge(int percent) override { shown_.SetGauge(percent); }
  void ProcessMessages() override { shown_.ProcessMessages(); }
  TFixAnswer AskFix(std::string_view question) override { return shown_.AskFix(question); }
  TModAnswer AskIndirect(std::string_view label) override { return shown_.AskIndirect(label); }
  TMsgButton MessageBox(TMsgKind kind, std::string_view text, TMsgButtons buttons) override {
    return shown_.MessageBox(kind, text, buttons);
  }
  void UpdateCommands(bool busy) override { shown_.UpdateCommands(busy); }
  void ShowResult(const std::vector<std::string>& lines) override { shown_.ShowResult(lines); }

 private:
  IHost& shown_;
  THostGuard guard_;
  std::vector<std::string> lines_;
};

}  // namespace tolvane
