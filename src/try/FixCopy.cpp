#include "try/FixCopy.h"

#include <filesystem>

#include "engine/Commands.h"
#include "host/Host.h"
#include "host/InstanceSink.h"
#include "platform/DosFs.h"
#include "settings/MainState.h"
#include "text/Text.h"

namespace tolvane::trial {
namespace {

// The answers of "fix --yes-all" and nothing shown but the status: the pane's lines are kept.
class TFixCopyHost final : public IHost {
 public:
  TFixCopyHost(IHost& outer, std::vector<std::string>& pane) : outer_(outer), pane_(pane) {}

  void SetStatus(std::string_view text) override { outer_.SetStatus(text); }
  bool ShowsStatus() const override { return outer_.ShowsStatus(); }
  void AppendMessage(std::string_view line) override { pane_.emplace_back(line); }
  void ClearMessages() override {}
  void SetGauge(int percent) override { outer_.SetGauge(percent); }
  void ProcessMessages() override { outer_.ProcessMessages(); }
  TFixAnswer AskFix(std::string_view) override { return TFixAnswer::YesAll; }
  // The copy is the run's own and writable; a file that is not is left as it is.
  TModAnswer AskIndirect(std::string_view) override { return TModAnswer::Skip; }
  TMsgButton MessageBox(TQuestionId id, TMsgKind, std::string_view, TMsgButtons buttons) override {
    switch (AnswerKindOf(id)) {
      case TAnswerKind::Notice: return TMsgButton::OK;
      case TAnswerKind::YesNo: return HasButton(buttons, TMsgButton::No) ? TMsgButton::No : TMsgButton::Cancel;
      case TAnswerKind::RetryIgnore: return TMsgButton::Cancel;
    }
    return TMsgButton::Cancel;
  }
  void ShowResult(const std::vector<std::string>&) override {}
  bool WantsResultLines() const override { return false; }

 private:
  IHost& outer_;
  std::vector<std::string>& pane_;
};

class TFixedSink final : public IInstanceSink {
 public:
  explicit TFixedSink(TFixedCopy& fixed) : fixed_(fixed) {}
  void Instance(const TInstanceReport& report) override {
    if (report.Outcome != TInstanceOutcome::Fixed) return;
    ++fixed_.Fixed;
    fixed_.Changes.push_back(std::string(report.DosPath) + " at " + std::to_string(report.Offset) +
                             (report.RecordName.empty() ? "" : " (" + std::string(report.RecordName) + ")"));
  }
  void Summary(const TRunSummary&) override {}

 private:
  TFixedCopy& fixed_;
};

// The letter is mapped to the copies for the Fix alone.
class TDriveMapping {
 public:
  TDriveMapping(char letter, const std::string& folder) : letter_(letter) {
    dos::MapDrive(letter, folder, "a try's copy");
  }
  ~TDriveMapping() { dos::UnmapDrive(letter_); }
  TDriveMapping(const TDriveMapping&) = delete;
  TDriveMapping& operator=(const TDriveMapping&) = delete;

 private:
  char letter_;
};

// "W:\drive_C\DEMO\X.COM" as the user's "C:\DEMO\X.COM".
std::string AsUsers(const std::string& text, char letter) {
  const std::string prefix = std::string(1, letter) + ":\\DRIVE_";
  const std::string upper = UpperCase(text);
  std::string out;
  std::size_t at = 0;
  while (true) {
    const std::size_t hit = upper.find(prefix, at);
    if (hit == std::string::npos || hit + prefix.size() >= text.size()) return out + text.substr(at);
    out += text.substr(at, hit - at);
    out += text[hit + prefix.size()];
    out += ':';
    at = hit + prefix.size() + 1;
  }
}

}  // namespace

TFixedCopy FixCopy(const TTryPlan& plan, const std::string& folder) {
  for (const TDriveCopy& drive : plan.Drives)
    CopyDrive(drive, drive.Source, folder + "/drive_" + std::string(1, drive.Letter),
              std::filesystem::path(folder).parent_path().string());
  const char letter = plan.WorkLetter;  // mapped by no one: the runs use it inside DOSBox only
  const TDriveMapping mapping(letter, folder);
  const std::string root = std::string(1, letter) + ":";
  const std::string programFolder = plan.Program.substr(0, plan.Program.rfind('\\'));
  const std::string target = root + "\\drive_" + std::string(1, programFolder[0]) + "\\" + DosRest(programFolder);

  TMainState state;
  SetDefaults(state);
  if (!plan.PatternFile.empty()) state.PatternFile = plan.PatternFile;
  state.LogFile = root + "\\RVXFind.Log";
  state.BackUpIf = false;
  state.OverWriteRecFileIf = false;
  state.DriverFound = true;

  TFixedCopy fixed;
  std::vector<std::string> pane;
  TFixCopyHost host(Host(), pane);
  TFixedSink sink(fixed);
  {
    const THostGuard hostGuard(host);
    const TInstanceSinkGuard sinkGuard(sink);
    TRunOptions options;
    options.BatchFolder = root;
    RunSearchCommand(state, TSearchCommand::Fix, {JoinPath(target, "*.*")}, options);
  }
  for (std::string& change : fixed.Changes) change = AsUsers(change, letter);
  for (const std::string& line : pane) fixed.Pane.push_back(AsUsers(line, letter));
  return fixed;
}

}  // namespace tolvane::trial
