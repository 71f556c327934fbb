// tolvane undo [TARGET]: Undo Fix on the command line. Reads the fix log and writes the old
// bytes back under the target; the Cancel/Retry/Ignore boxes are answered by --on-error, asked on
// a terminal, and without one answered as a box closed otherwise (Cancel).
#include <CLI/CLI.hpp>

#include <map>
#include <string>

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "fixlog/undo/UndoCommand.h"

namespace tolvane::cli {
namespace {

// A retry that --on-error gives, not the person at the terminal, stops after this many tries of
// the same box, so a file that stays locked cannot keep a script waiting for ever.
constexpr int kRetriesByOption = 3;

class TUndoCommandHost final : public IHost {
 public:
  explicit TUndoCommandHost(TTerminalHost& terminal) : terminal_(terminal) {}

  void SetStatus(std::string_view text) override { terminal_.SetStatus(text); }
  void AppendMessage(std::string_view line) override { terminal_.AppendMessage(line); }
  void ClearMessages() override { terminal_.ClearMessages(); }
  void SetGauge(int percent) override { terminal_.SetGauge(percent); }
  void ProcessMessages() override { terminal_.ProcessMessages(); }
  TFixAnswer AskFix(std::string_view question) override { return terminal_.AskFix(question); }
  TModAnswer AskIndirect(std::string_view label) override { return terminal_.AskIndirect(label); }
  void UpdateCommands(bool busy) override { terminal_.UpdateCommands(busy); }
  void ShowResult(const std::vector<std::string>& lines) override { terminal_.ShowResult(lines); }

  TMsgButton MessageBox(TMsgKind kind, std::string_view text, TMsgButtons buttons) override {
    if (HasButton(buttons, TMsgButton::Retry) && terminal_.RetryPolicy == TRetryPolicy::Retry) {
      retries_ = text == retriedText_ ? retries_ + 1 : 1;
      retriedText_ = text;
      if (retries_ > kRetriesByOption) return TMsgButton::Cancel;
    }
    return terminal_.MessageBox(kind, text, buttons);
  }

 private:
  TTerminalHost& terminal_;
  std::string retriedText_;
  int retries_ = 0;
};

std::string target;
std::string log;
TRetryPolicy onError = TRetryPolicy::Ask;

void Setup(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "undo", "Write the old bytes back wherever a file still holds what a Fix wrote (from the fix log)");
  command->add_option("target", target, "DOS path (C:\\DEMO\\*.EXE) or host path; default: the program's drive");
  command->add_option("--log", log, "Fix log to read (default RVXFind.Log in the program folder)")->type_name("PATH");
  const std::map<std::string, TRetryPolicy> answers{
      {"cancel", TRetryPolicy::Cancel}, {"retry", TRetryPolicy::Retry}, {"ignore", TRetryPolicy::Ignore}};
  command
      ->add_option("--on-error", onError,
                   "Answer for a file that cannot be restored: cancel, retry (up to 3 times) or ignore (skip "
                   "that file)")
      ->transform(CLI::CheckedTransformer(answers, CLI::ignore_case).description(""))
      ->type_name("cancel|retry|ignore");
}

int Run(TCliContext& context, const CLI::App&) {
  if (!target.empty()) context.SetTarget(target);
  if (!log.empty()) context.State().LogFile = context.DosPath(log);
  context.Terminal().RetryPolicy = onError;
  TUndoCommandHost host(context.Terminal());
  THostGuard guard(host);
  RunUndoCommand(context.State());
  return kExitOk;
}

const TCommandRegistrar registrar{Setup, Run};

}  // namespace
}  // namespace tolvane::cli
