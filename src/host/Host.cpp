/*
 * Routes feedback and questions to one current host, looked up at each Host() call, with a silent
 * one while the pointer is null, and maps question ids and box kinds to their fixed properties.
 */
#include "host/Host.h"

namespace tolvane {
namespace {

// UpdateCommands and the Wants calls keep IHost's defaults, so WantsResultLines is still true here
// although ShowResult drops the lines.
class TSilentHost final : public IHost {
 public:
  void SetStatus(std::string_view) override {}
  bool ShowsStatus() const override { return false; }
  void AppendMessage(std::string_view) override {}
  void ClearMessages() override {}
  void SetGauge(int) override {}
  void ProcessMessages() override {}
  TFixAnswer AskFix(std::string_view) override { return TFixAnswer::Closed; }
  TModAnswer AskIndirect(std::string_view) override { return TModAnswer::Closed; }
  TMsgButton MessageBox(TQuestionId, TMsgKind, std::string_view, TMsgButtons) override { return TMsgButton::Cancel; }
  void ShowResult(const std::vector<std::string>&) override {}
};

TSilentHost silentHost;
IHost* currentHost = nullptr;

}  // namespace

std::string_view MsgCaption(TMsgKind kind) {
  switch (kind) {
    case TMsgKind::Warning: return "Warning";
    case TMsgKind::Error: return "Error";
    case TMsgKind::Information: return "Information";
    case TMsgKind::Confirm: return "Confirm";
  }
  return "";
}

TAnswerKind AnswerKindOf(TQuestionId id) {
  switch (id) {
    case TQuestionId::LogQuestion:
    case TQuestionId::DriverQuestion: return TAnswerKind::YesNo;
    case TQuestionId::BackupWarning:
    case TQuestionId::RestoreWarning: return TAnswerKind::RetryIgnore;
    // Notices share the final return, which also covers a value outside the enum.
    case TQuestionId::CopyFileNotice:
    case TQuestionId::DriverNotice: break;
  }
  return TAnswerKind::Notice;
}

std::optional<TMsgButton> DefaultAnswerOf(TQuestionId id) {
  if (id == TQuestionId::LogQuestion) return TMsgButton::No;
  return std::nullopt;
}

IHost& Host() { return currentHost ? *currentHost : silentHost; }
void SetHost(IHost* host) { currentHost = host; }

// Guards nest: with A installed and then B, ending B brings back A. They must end in reverse
// order, and the host must outlive its guard, since only its address is kept.
THostGuard::THostGuard(IHost& host) : previous_(currentHost) { currentHost = &host; }
THostGuard::~THostGuard() { currentHost = previous_; }

}  // namespace tolvane
