#pragma once
// The host of the command line.
//  - Pane lines go to standard output exactly as the pane shows them, one line each.
//  - The status line and the bar become one live progress line on standard error, only when
//    standard error is a terminal; it is redrawn at most ten times a second and cleared at the end.
//    TERM=dumb leaves it out (such a terminal cannot redraw a line); NO_COLOR draws it without
//    escape sequences.
//  - Questions are asked on the terminal (/dev/tty, used when standard input or standard error is
//    a terminal). Without a terminal an unanswered question takes the answer of a box closed
//    otherwise (Closed / Cancel), so only an explicit policy ever changes a file.
//  - A notice (a question that takes no answer) is printed (an "Error" box to standard error,
//    others to standard output) and answers its button. The policies answer the questions of
//    their kind (by the question's id); a box not answered by a policy is asked.
//  - Ctrl-C, SIGTERM and SIGHUP ask the run to stop: the signal handler only sets a flag; the
//    next ProcessMessages calls UserStop (again after a walk has cleared StopFlag). A second
//    signal asks no more. Standard output that nobody reads any more (SIGPIPE is ignored) asks
//    the same.
//
// Command files set the policies from their options before the run.
#include <chrono>
#include <cstdio>
#include <string>

#include "host/Host.h"

namespace tolvane::cli {

enum class TFixPolicy { Ask, YesAll, NoAll };              // the fix question
enum class TIndirectPolicy { Ask, Modify, Skip, Cancel };  // the indirect-modify box
enum class TRetryPolicy { Ask, Cancel, Retry, Ignore };    // Cancel-Retry-Ignore boxes
enum class TYesNoPolicy { Ask, Yes, No, Cancel };          // Yes-No(-Cancel) boxes

struct TTerminalStreams {
  std::FILE* out = stdout;      // pane lines, notices
  std::FILE* err = stderr;      // the progress line, error notices
  std::FILE* ttyIn = nullptr;   // answers; null: no terminal
  std::FILE* ttyOut = nullptr;  // questions
  bool progressLine = false;    // draw the live progress line on err
  bool escapes = true;          // erase it with an escape sequence; otherwise with blanks
  int width = 80;               // columns of the progress line
};

// The notice after the driver line was added, as the command line gives it.
extern const char* const kDriverNoticeHere;

class TTerminalHost final : public IHost {
 public:
  TFixPolicy FixPolicy = TFixPolicy::Ask;
  TIndirectPolicy IndirectPolicy = TIndirectPolicy::Ask;
  TRetryPolicy RetryPolicy = TRetryPolicy::Ask;
  TYesNoPolicy YesNoPolicy = TYesNoPolicy::Ask;
  // --json: standard output carries only the JSON lines; pane lines are left out and notices go
  // to standard error.
  bool MachineOutput = false;
  // --wait SECONDS: how long a run waits for another run's lock; nothing: the default.
  std::optional<double> WaitLimit;
  static constexpr double kUnattendedWait = 60;

  // Standard output and error; the terminal when there is one.
  TTerminalHost();
  // Given streams (tests). The host does not close them.
  explicit TTerminalHost(const TTerminalStreams& streams);
  ~TTerminalHost() override;
  TTerminalHost(const TTerminalHost&) = delete;
  TTerminalHost& operator=(const TTerminalHost&) = delete;

  void SetStatus(std::string_view text) override;
  bool ShowsStatus() const override { return streams_.progressLine; }
  void AppendMessage(std::string_view line) override;
  void ClearMessages() override {}  // lines already printed stay printed
  void SetGauge(int percent) override;
  void ProcessMessages() override;
  TFixAnswer AskFix(std::string_view question) override;
  TModAnswer AskIndirect(std::string_view label) override;
  TMsgButton MessageBox(TQuestionId id, TMsgKind kind, std::string_view text, TMsgButtons buttons) override;
  // On standard error, also without a terminal; a wait lasts --wait SECONDS, or without a
  // terminal at most kUnattendedWait, or on a terminal until Ctrl-C.
  void WaitNotice(std::string_view text) override;
  std::optional<double> WaitLimitSeconds() const override;
  void ShowResult(const std::vector<std::string>&) override {}  // the lines went to stdout already
  bool WantsResultLines() const override { return false; }

  // Clears the progress line (end of a run, before an error text).
  void FinishStatus();
  bool HasTerminal() const { return streams_.ttyIn != nullptr; }
  // The fix question is put to the person (no option answers it, and there is a terminal).
  bool AsksFixQuestions() const { return FixPolicy == TFixPolicy::Ask && HasTerminal(); }
  // Fix questions that took the closed answer because there was no terminal to ask on.
  int UnansweredFixQuestions() const { return unansweredFix_; }

  // SIGINT, SIGTERM, SIGHUP and a closed output -> stop request. Installed once by the program,
  // with the thread that ends a run still under way a grace period (2 s) after the first of two
  // or more signals.
  static void InstallInterruptHandler();
  static void SetGracePeriod(std::chrono::nanoseconds grace);  // tests
  static int SignalsTaken();                                   // tests
  static bool Interrupted();
  static void ClearInterrupt();    // tests
  static void RequestInterrupt();  // what the handler does (tests)

 private:
  void DrawStatus(bool force);
  // The text of a box an option answered, and the answer, on standard error.
  void TellAnswered(std::string_view question, std::string_view answer);
  void EraseStatus();
  // Writes the pane lines held back (and notices that nobody reads them any more).
  void FlushPane();
  // Asks on the terminal until an answer fits; the index of the choice, -1 at the end of input.
  // An empty answer takes the default choice when there is one (>= 0).
  int Ask(std::string_view question, const std::vector<std::string>& choices, int defaultChoice = -1);

  TTerminalStreams streams_;
  bool ownsTty_ = false;
  std::string status_;
  int gauge_ = 0;
  bool statusShown_ = false;
  std::size_t shownLength_ = 0;
  int unansweredFix_ = 0;
  std::chrono::steady_clock::time_point lastDraw_{};
  // Pane lines to standard output that is no terminal (a file, a pipe) go out a buffer at a time,
  // not a write call each: at most 10 ms late, and before anything else is written to standard
  // error or asked (a reader of both in one file sees them in order).
  bool holdPane_ = false;
  bool panePending_ = false;
  std::chrono::steady_clock::time_point paneSince_{};
};

}  // namespace tolvane::cli
