// What every host of the core promises, run as one table of questions against each host the
// command line and the tests install: with nobody to answer, no question is answered with a
// button that changes a file; a person's answer comes back as chosen; pane lines come out in
// order and byte for byte.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandHost.h"
#include "cli/ExplainHost.h"
#include "cli/TerminalHost.h"
#include "support/RecordingHost.h"
#include "support/StreamText.h"

namespace tolvane::test {
namespace {

using namespace tolvane::cli;

// The boxes as the core asks them: id, kind and the buttons offered.
struct TQuestionRow {
  TQuestionId id;
  TMsgKind kind;
  TMsgButtons buttons;
};

const TQuestionRow kQuestions[] = {
    {TQuestionId::LogQuestion, TMsgKind::Warning, TMsgButton::Yes | TMsgButton::No | TMsgButton::Cancel},
    {TQuestionId::BackupWarning, TMsgKind::Warning, TMsgButton::Cancel | TMsgButton::Retry | TMsgButton::Ignore},
    {TQuestionId::RestoreWarning, TMsgKind::Error, TMsgButton::Cancel | TMsgButton::Retry | TMsgButton::Ignore},
    {TQuestionId::CopyFileNotice, TMsgKind::Confirm, static_cast<TMsgButtons>(TMsgButton::OK)},
    {TQuestionId::DriverNotice, TMsgKind::Confirm, static_cast<TMsgButtons>(TMsgButton::OK)},
    {TQuestionId::DriverQuestion, TMsgKind::Confirm, TMsgButton::Yes | TMsgButton::No},
};

constexpr TMsgButton kAllButtons[] = {TMsgButton::Yes,    TMsgButton::No,    TMsgButton::OK,
                                      TMsgButton::Cancel, TMsgButton::Retry, TMsgButton::Ignore};

// The letter a person types at the terminal for a button.
char TypedLetter(TMsgButton button) {
  switch (button) {
    case TMsgButton::Yes: return 'y';
    case TMsgButton::No: return 'n';
    case TMsgButton::OK: return 'o';
    case TMsgButton::Cancel: return 'c';
    case TMsgButton::Retry: return 'r';
    case TMsgButton::Ignore: return 'i';
  }
  return '?';
}

// One host under test with whatever it stands on. Answer() scripts the person's next answer to a
// box (false: this host has nobody to ask); Pane() is what reached the pane (nullopt: it shows none).
class THostRig {
 public:
  virtual ~THostRig() = default;
  virtual IHost& Host() = 0;
  virtual bool Answer(TMsgButton) { return false; }
  virtual std::optional<std::vector<std::string>> Pane() { return std::nullopt; }
};

// What the core talks to when no host is installed.
class TSilentRig final : public THostRig {
 public:
  TSilentRig() : previous_(&tolvane::Host()) { SetHost(nullptr); }
  ~TSilentRig() override { SetHost(previous_); }
  IHost& Host() override { return tolvane::Host(); }

 private:
  IHost* previous_;
};

class TRecordingRig final : public THostRig {
 public:
  IHost& Host() override { return host_; }
  bool Answer(TMsgButton button) override {
    host_.boxAnswers.push_back(button);
    return true;
  }
  std::optional<std::vector<std::string>> Pane() override { return host_.messages; }

 private:
  TRecordingHost host_;
};

// The terminal host, with or without a terminal, bare or as a command shows it.
class TTerminalRig final : public THostRig {
 public:
  enum class TLayer { Bare, Command };
  TTerminalRig(bool withTerminal, TLayer layer) : withTerminal_(withTerminal), layer_(layer) {}
  ~TTerminalRig() override {
    command_.reset();
    terminal_.reset();
    for (std::FILE* f : {out_, err_, tty_}) std::fclose(f);
  }
  IHost& Host() override {
    if (!terminal_) {
      std::fputs(typed_.c_str(), tty_);
      std::rewind(tty_);
      TTerminalStreams streams;
      streams.out = out_;
      streams.err = err_;
      streams.ttyIn = withTerminal_ ? tty_ : nullptr;
      streams.ttyOut = withTerminal_ ? err_ : nullptr;
      terminal_ = std::make_unique<TTerminalHost>(streams);
      if (layer_ == TLayer::Command) command_ = std::make_unique<TCommandHost>(*terminal_);
    }
    return command_ ? static_cast<IHost&>(*command_) : *terminal_;
  }
  bool Answer(TMsgButton button) override {
    if (!withTerminal_ || terminal_) return false;  // answers are typed before the host starts
    typed_ += TypedLetter(button);
    typed_ += '\n';
    return true;
  }
  std::optional<std::vector<std::string>> Pane() override {
    std::vector<std::string> lines;
    std::string text = Contents(out_);
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end - start));
      start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  }

 private:
  bool withTerminal_;
  TLayer layer_;
  std::string typed_;
  std::FILE* out_ = std::tmpfile();
  std::FILE* err_ = std::tmpfile();
  std::FILE* tty_ = std::tmpfile();
  std::unique_ptr<TTerminalHost> terminal_;
  std::unique_ptr<TCommandHost> command_;
};

// --explain stands between the run and the host that shows it.
class TExplainRig final : public THostRig {
 public:
  IHost& Host() override { return explain_; }
  bool Answer(TMsgButton button) override { return below_.Answer(button); }
  std::optional<std::vector<std::string>> Pane() override { return below_.Pane(); }

 private:
  TRecordingRig below_;
  TExplainHost explain_{below_.Host(), below_.Host()};
};

struct THostCase {
  const char* name;
  std::function<std::unique_ptr<THostRig>()> make;
};

const THostCase kHosts[] = {
    {"silent", [] { return std::make_unique<TSilentRig>(); }},
    {"recording", [] { return std::make_unique<TRecordingRig>(); }},
    {"terminal without a terminal", [] { return std::make_unique<TTerminalRig>(false, TTerminalRig::TLayer::Bare); }},
    {"terminal", [] { return std::make_unique<TTerminalRig>(true, TTerminalRig::TLayer::Bare); }},
    {"command without a terminal", [] { return std::make_unique<TTerminalRig>(false, TTerminalRig::TLayer::Command); }},
    {"command", [] { return std::make_unique<TTerminalRig>(true, TTerminalRig::TLayer::Command); }},
    {"explain", [] { return std::make_unique<TExplainRig>(); }},
};

class HostContractTest : public ::testing::TestWithParam<THostCase> {
 protected:
  void SetUp() override { TTerminalHost::ClearInterrupt(); }
};

// Nobody answers (no terminal, or nothing typed, or nothing scripted): a box is closed otherwise
// (Cancel); a notice may only take its one button.
TEST_P(HostContractTest, UnansweredQuestionsNeverTakeAnAnswerThatChangesAFile) {
  for (const TQuestionRow& row : kQuestions) {
    auto rig = GetParam().make();
    const TMsgButton answer = rig->Host().MessageBox(row.id, row.kind, "Question?", row.buttons);
    if (AnswerKindOf(row.id) == TAnswerKind::Notice)
      EXPECT_TRUE(answer == TMsgButton::Cancel || HasButton(row.buttons, answer)) << static_cast<int>(row.id);
    else
      EXPECT_EQ(answer, TMsgButton::Cancel) << static_cast<int>(row.id);
  }
  auto rig = GetParam().make();
  EXPECT_EQ(rig->Host().AskFix("Problem found in file C:\\A.EXE at position 1,Do you want to fix it now?"),
            TFixAnswer::Closed);
  EXPECT_EQ(rig->Host().AskIndirect("file \"C:\\A.EXE\" "), TModAnswer::Closed);
}

// Someone answers: every button a box offers comes back as the one chosen.
TEST_P(HostContractTest, APersonsAnswerComesBackAsChosen) {
  for (const TQuestionRow& row : kQuestions) {
    if (AnswerKindOf(row.id) == TAnswerKind::Notice) continue;  // a notice takes no answer
    for (const TMsgButton button : kAllButtons) {
      if (!HasButton(row.buttons, button)) continue;
      auto rig = GetParam().make();
      if (!rig->Answer(button)) return;  // nobody to ask on this host
      EXPECT_EQ(rig->Host().MessageBox(row.id, row.kind, "Question?", row.buttons), button)
          << "question " << static_cast<int>(row.id) << ", button " << static_cast<int>(button);
    }
  }
}

TEST_P(HostContractTest, PaneLinesComeOutInOrderByteForByte) {
  const std::vector<std::string> lines = {"Search fix C:\\DEMO\\*.*", "", "bytes \xE9\xFF kept", std::string(300, 'x')};
  auto rig = GetParam().make();
  for (const std::string& line : lines) rig->Host().AppendMessage(line);
  rig->Host().SetStatus("a status text is no pane line");
  rig->Host().SetGauge(50);
  const auto pane = rig->Pane();
  if (!pane) return;  // a host that shows no pane
  EXPECT_EQ(*pane, lines);
}

INSTANTIATE_TEST_SUITE_P(EveryHost, HostContractTest, ::testing::ValuesIn(kHosts),
                         [](const ::testing::TestParamInfo<THostCase>& info) {
                           std::string name;
                           for (const char c : std::string(info.param.name))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

}  // namespace
}  // namespace tolvane::test
