// tolvane fix [TARGET]: Fix on the command line. Every question has an option that answers it;
// on a terminal an unanswered question is asked there, and without one it takes the answer of a
// box closed otherwise, so no file changes without an explicit yes.
#include <CLI/CLI.hpp>

#include <map>
#include <string>

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "engine/Commands.h"

namespace tolvane::cli {
namespace {

// A retry that the --on-error option gives, not the person at the terminal, stops after this
// many tries of the same box, so a lasting fault cannot keep a script waiting for ever.
constexpr int kRetriesByOption = 3;

// The terminal host as the fix command shows it: the deferred-copy notice already went out as
// a pane line and is not printed twice; answering Retry by option has a limit.
class TFixCommandHost final : public IHost {
 public:
  explicit TFixCommandHost(TTerminalHost& terminal) : terminal_(terminal) {}

  void SetStatus(std::string_view text) override { terminal_.SetStatus(text); }
  void AppendMessage(std::string_view line) override {
    lastLine_ = line;
    terminal_.AppendMessage(line);
  }
  void ClearMessages() override { terminal_.ClearMessages(); }
  void SetGauge(int percent) override { terminal_.SetGauge(percent); }
  void ProcessMessages() override { terminal_.ProcessMessages(); }
  TFixAnswer AskFix(std::string_view question) override { return terminal_.AskFix(question); }
  TModAnswer AskIndirect(std::string_view label) override { return terminal_.AskIndirect(label); }
  void UpdateCommands(bool busy) override { terminal_.UpdateCommands(busy); }
  void ShowResult(const std::vector<std::string>& lines) override { terminal_.ShowResult(lines); }

  TMsgButton MessageBox(TMsgKind kind, std::string_view text, TMsgButtons buttons) override {
    if (buttons == static_cast<TMsgButtons>(TMsgButton::OK) && text == lastLine_) return TMsgButton::OK;
    if (HasButton(buttons, TMsgButton::Retry) && terminal_.RetryPolicy == TRetryPolicy::Retry) {
      retries_ = text == retriedText_ ? retries_ + 1 : 1;
      retriedText_ = text;
      if (retries_ > kRetriesByOption) return TMsgButton::Cancel;
    }
    return terminal_.MessageBox(kind, text, buttons);
  }

 private:
  TTerminalHost& terminal_;
  std::string lastLine_;
  std::string retriedText_;
  int retries_ = 0;
};

std::string target;
bool allFiles = false;
std::string log;
std::string patterns;
bool overwriteLog = false;
TYesNoPolicy logAnswer = TYesNoPolicy::Ask;
bool noBackup = false;
bool yesAll = false;
bool noAll = false;
TIndirectPolicy indirect = TIndirectPolicy::Ask;
TRetryPolicy onError = TRetryPolicy::Ask;

void Setup(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "fix", "Find every instance and fix it (asking first), backing each file up before its first change");
  command->add_option("target", target, "DOS path (C:\\DEMO\\*.EXE) or host path; default: the program's drive");
  // The run's settings, as scan and deep-scan take them.
  command->add_flag("--all-files", allFiles, "Search every file, not only executables");
  command->add_option("--log", log, "Fix log (default RVXFind.Log in the program folder)")->type_name("PATH");
  command->add_option("--patterns", patterns, "Pattern file (default Pattern.RVX in the program folder)")
      ->type_name("PATH");
  command->add_flag("--overwrite-log", overwriteLog, "Offer to delete an existing log first (asked; see --log-answer)");
  const std::map<std::string, TYesNoPolicy> logAnswers{
      {"yes", TYesNoPolicy::Yes}, {"no", TYesNoPolicy::No}, {"cancel", TYesNoPolicy::Cancel}};
  command
      ->add_option("--log-answer", logAnswer,
                   "Answer to the log question: yes (start a new log; earlier fixes can then not be undone), no "
                   "(append) or cancel")
      ->transform(CLI::CheckedTransformer(logAnswers, CLI::ignore_case).description(""))
      ->type_name("yes|no|cancel");
  command->add_flag("--no-backup", noBackup, "Make no backup (._2X) before a file's first fix");
  CLI::Option* yes = command->add_flag("--yes-all", yesAll, "Answer the fix question with Yes all: fix every instance");
  CLI::Option* no = command->add_flag("--no-all", noAll, "Answer the fix question with No All: fix nothing, log all");
  yes->excludes(no);
  const std::map<std::string, TIndirectPolicy> indirectAnswers{
      {"modify", TIndirectPolicy::Modify}, {"skip", TIndirectPolicy::Skip}, {"cancel", TIndirectPolicy::Cancel}};
  command
      ->add_option("--indirect", indirect,
                   "Answer for a file that cannot be opened for writing: modify (fix a copy and add its line to "
                   "COPYFILE.BAT), skip or cancel")
      ->transform(CLI::CheckedTransformer(indirectAnswers, CLI::ignore_case).description(""))
      ->type_name("modify|skip|cancel");
  const std::map<std::string, TRetryPolicy> errorAnswers{
      {"cancel", TRetryPolicy::Cancel}, {"retry", TRetryPolicy::Retry}, {"ignore", TRetryPolicy::Ignore}};
  command
      ->add_option("--on-error", onError,
                   "Answer for a backup or copy that cannot be made: cancel, retry (up to 3 times) or ignore "
                   "(leave that instance unfixed)")
      ->transform(CLI::CheckedTransformer(errorAnswers, CLI::ignore_case).description(""))
      ->type_name("cancel|retry|ignore");
}

int Run(TCliContext& context, const CLI::App&) {
  TMainState& state = context.State();
  if (!target.empty()) context.SetTarget(target);
  if (!log.empty()) state.LogFile = context.DosPath(log);
  if (!patterns.empty()) state.PatternFile = context.DosPath(patterns);
  state.OnlyExecIf = !allFiles;
  state.OverWriteRecFileIf = overwriteLog;
  state.BackUpIf = !noBackup;
  TTerminalHost& terminal = context.Terminal();
  terminal.YesNoPolicy = logAnswer;
  if (yesAll) terminal.FixPolicy = TFixPolicy::YesAll;
  if (noAll) terminal.FixPolicy = TFixPolicy::NoAll;
  terminal.IndirectPolicy = indirect;
  terminal.RetryPolicy = onError;
  TFixCommandHost host(terminal);
  THostGuard guard(host);
  RunSearchCommand(state, TSearchCommand::Fix);
  return kExitOk;
}

const TCommandRegistrar registrar{Setup, Run};

}  // namespace
}  // namespace tolvane::cli
