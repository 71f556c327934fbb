#pragma once
// A host that passes every call on to another one: the base of hosts that look at a run's calls
// on their way (keeping the pane's lines, watching the status) and change nothing.
#include "host/Host.h"

namespace tolvane {

class TForwardingHost : public IHost {
 public:
  explicit TForwardingHost(IHost& next) : next_(next) {}

  void SetStatus(std::string_view text) override { next_.SetStatus(text); }
  // A host on the way that looks at the status texts answers true instead.
  bool ShowsStatus() const override { return next_.ShowsStatus(); }
  void AppendMessage(std::string_view line) override { next_.AppendMessage(line); }
  void ClearMessages() override { next_.ClearMessages(); }
  void SetGauge(int percent) override { next_.SetGauge(percent); }
  void ProcessMessages() override { next_.ProcessMessages(); }
  TFixAnswer AskFix(std::string_view question) override { return next_.AskFix(question); }
  TModAnswer AskIndirect(std::string_view label) override { return next_.AskIndirect(label); }
  TMsgButton MessageBox(TQuestionId id, TMsgKind kind, std::string_view text, TMsgButtons buttons) override {
    return next_.MessageBox(id, kind, text, buttons);
  }
  void WaitNotice(std::string_view text) override { next_.WaitNotice(text); }
  std::optional<double> WaitLimitSeconds() const override { return next_.WaitLimitSeconds(); }
  void UpdateCommands(bool busy) override { next_.UpdateCommands(busy); }
  void ShowResult(const std::vector<std::string>& lines) override { next_.ShowResult(lines); }
  bool WantsResultLines() const override { return next_.WantsResultLines(); }
  bool WantsInstances() const override { return next_.WantsInstances(); }
  void InstanceFound(const TInstanceView& instance) override { next_.InstanceFound(instance); }
  void InstanceShown(const TInstanceView& instance) override { next_.InstanceShown(instance); }

 private:
  IHost& next_;
};

}  // namespace tolvane
