#include "cli/TerminalHost.h"

#include <poll.h>
#include <semaphore.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "cli/CliCommand.h"
#include "host/Feedback.h"
#include "host/Unbreakable.h"
#include "text/Text.h"

namespace tolvane::cli {

namespace {

std::atomic<int> interrupts{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");
// The signals themselves, and when the first came (steady clock, nanoseconds).
std::atomic<int> signalsSeen{0};
std::atomic<std::int64_t> firstSignalAt{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "the signal handler needs a lock-free time");
sem_t watcherWake;
std::atomic<std::int64_t> graceNanoseconds{2'000'000'000};

std::int64_t SteadyNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // safe in a signal handler
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Ctrl-C, SIGTERM and SIGHUP (the terminal closed) all ask the run to stop, as Stop does: the
// file at hand is finished and put back at the next event point, which comes before every block
// and every directory entry. A run that has not ended a grace period after the first signal, when
// a second one came, is ended by the watcher thread, between log entries and files' writes.
extern "C" void OnInterrupt(int) {
  const int saved = errno;
  interrupts.fetch_add(1);
  if (signalsSeen.fetch_add(1) == 0) firstSignalAt.store(SteadyNow());
  sem_post(&watcherWake);
  errno = saved;
}

// Wakes at each signal; from the second on, ends a run still under way once the grace period is
// over: when no entry or file write is under way, with "*** User stopped ***" and the summary.
void WatchSignals() {
  for (;;) {
    while (sem_wait(&watcherWake) != 0) {
    }
    if (signalsSeen.load() < 2) continue;
    const std::int64_t left = firstSignalAt.load() + graceNanoseconds.load() - SteadyNow();
    if (left > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(left));
    const bool ended = EndBetweenParts([] {
      if (!StopFlag.load()) UserStop();
    });
    if (ended) {
      std::fflush(nullptr);
      _exit(kExitInterrupted);
    }
  }
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr auto kPaneDelay = std::chrono::milliseconds(10);

TTerminalStreams DefaultStreams() {
  TTerminalStreams streams;
  if (isatty(STDIN_FILENO) || isatty(STDERR_FILENO)) {
    // One stream per direction: a stream that both reads and writes needs a seek in between.
    std::FILE* in = std::fopen("/dev/tty", "r");
    // Unbuffered, so that a line is either in the terminal (poll sees it) or read.
    if (in) std::setvbuf(in, nullptr, _IONBF, 0);
    std::FILE* out = in ? std::fopen("/dev/tty", "w") : nullptr;
    if (in && out) {
      streams.ttyIn = in;
      streams.ttyOut = out;
    } else if (in) {
      std::fclose(in);
    }
    if (!streams.ttyIn && isatty(STDIN_FILENO)) {
      std::setvbuf(stdin, nullptr, _IONBF, 0);
      streams.ttyIn = stdin;
      streams.ttyOut = stderr;
    }
  }
  const char* term = std::getenv("TERM");
  const char* noColor = std::getenv("NO_COLOR");
  streams.progressLine = isatty(STDERR_FILENO) && !(term && std::string_view(term) == "dumb");
  streams.escapes = !(noColor && *noColor);
  winsize size{};
  if (streams.progressLine && ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    streams.width = size.ws_col;
  return streams;
}

// "&Yes" -> 'Y'; the key of a choice is the letter after its "&".
char KeyOf(std::string_view choice) {
  const auto amp = choice.find('&');
  return amp + 1 < choice.size() ? UpperChar(choice[amp + 1]) : UpperChar(choice.front());
}

std::string Plain(std::string_view choice) {
  std::string out;
  for (const char c : choice)
    if (c != '&') out += c;
  return out;
}

constexpr TMsgButton kButtonOrder[] = {TMsgButton::Yes,    TMsgButton::No,    TMsgButton::OK,
                                       TMsgButton::Cancel, TMsgButton::Retry, TMsgButton::Ignore};

std::string_view ButtonLabel(TMsgButton button) {
  switch (button) {
    case TMsgButton::Yes: return "&Yes";
    case TMsgButton::No: return "&No";
    case TMsgButton::OK: return "&OK";
    case TMsgButton::Cancel: return "&Cancel";
    case TMsgButton::Retry: return "&Retry";
    case TMsgButton::Ignore: return "&Ignore";
  }
  return "";
}

// The answer of a policy, or Cancel (a box closed otherwise) when the box lacks that button.
TMsgButton Offered(TMsgButtons buttons, TMsgButton wanted) {
  return HasButton(buttons, wanted) ? wanted : TMsgButton::Cancel;
}

}  // namespace

// A box that an option answered still says why on standard error, so the reader of a log of the
// run sees the warning and the answer, not only the pane line that follows.
void TTerminalHost::TellAnswered(std::string_view question, std::string_view answer) {
  if (panePending_) FlushPane();
  EraseStatus();
  const std::string label = Plain(answer);
  std::fprintf(streams_.err, "%.*s\n(answered %s by the command's option)\n", static_cast<int>(question.size()),
               question.data(), label.c_str());
  std::fflush(streams_.err);
}

TTerminalHost::TTerminalHost() : streams_(DefaultStreams()) {
  ownsTty_ = streams_.ttyIn && streams_.ttyIn != stdin;
  holdPane_ = streams_.out == stdout && !isatty(STDOUT_FILENO);
}

namespace {

void SetInterruptHandler(int flags) {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

// While a question waits for its answer, Ctrl-C interrupts the wait (no SA_RESTART): the
// question is then answered as a box closed otherwise.
class TInterruptibleWait {
 public:
  TInterruptibleWait() { SetInterruptHandler(0); }
  ~TInterruptibleWait() { SetInterruptHandler(SA_RESTART); }
  TInterruptibleWait(const TInterruptibleWait&) = delete;
  TInterruptibleWait& operator=(const TInterruptibleWait&) = delete;
};

}  // namespace

TTerminalHost::TTerminalHost(const TTerminalStreams& streams) : streams_(streams) {}

TTerminalHost::~TTerminalHost() {
  FinishStatus();
  if (ownsTty_) {
    std::fclose(streams_.ttyIn);
    std::fclose(streams_.ttyOut);
  }
}

// ---- feedback --------------------------------------------------------------------------------

void TTerminalHost::SetStatus(std::string_view text) {
  status_ = text;
  DrawStatus(false);
}

void TTerminalHost::SetGauge(int percent) {
  gauge_ = percent;
  // A run tells the bar before the status line of the same moment; that line draws them both,
  // so the two never show different places. The bar alone is drawn when no status goes with it.
  if (status_.empty()) DrawStatus(false);
}

void TTerminalHost::AppendMessage(std::string_view line) {
  if (MachineOutput) return;
  EraseStatus();
  std::fwrite(line.data(), 1, line.size(), streams_.out);
  std::fputc('\n', streams_.out);
  if (!holdPane_ || std::ferror(streams_.out)) {
    FlushPane();
  } else if (!panePending_) {
    panePending_ = true;
    paneSince_ = std::chrono::steady_clock::now();
  }
}

void TTerminalHost::FlushPane() {
  panePending_ = false;
  // Nobody reads the lines any more: the run ends as Stop ends it.
  if (std::fflush(streams_.out) != 0 || std::ferror(streams_.out)) {
    std::clearerr(streams_.out);
    if (!Interrupted()) RequestInterrupt();
  }
}

void TTerminalHost::ProcessMessages() {
  if (panePending_ && std::chrono::steady_clock::now() - paneSince_ >= kPaneDelay) FlushPane();
  if (Interrupted() && !StopFlag.load()) UserStop();
  DrawStatus(false);
}

void TTerminalHost::DrawStatus(bool force) {
  if (!streams_.progressLine || (status_.empty() && gauge_ == 0)) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;
  char percent[16];
  std::snprintf(percent, sizeof percent, "[%3d%%] ", gauge_);
  std::string line = percent;
  line += status_;
  const std::size_t room = streams_.width > 1 ? static_cast<std::size_t>(streams_.width - 1) : 79;
  if (line.size() > room) line.resize(room);
  if (streams_.escapes) {
    std::fprintf(streams_.err, "\r%s\033[K", line.c_str());
  } else {
    const std::size_t pad = shownLength_ > line.size() ? shownLength_ - line.size() : 0;
    std::fprintf(streams_.err, "\r%s%*s", line.c_str(), static_cast<int>(pad), "");
  }
  shownLength_ = line.size();
  std::fflush(streams_.err);
  statusShown_ = true;
}

void TTerminalHost::EraseStatus() {
  if (!statusShown_) return;
  if (streams_.escapes)
    std::fputs("\r\033[K", streams_.err);
  else
    std::fprintf(streams_.err, "\r%*s\r", static_cast<int>(shownLength_), "");
  shownLength_ = 0;
  std::fflush(streams_.err);
  statusShown_ = false;
}

void TTerminalHost::FinishStatus() {
  if (panePending_) FlushPane();
  EraseStatus();
  status_.clear();
  gauge_ = 0;
}

// ---- questions -------------------------------------------------------------------------------

namespace {

// What an answer that fits no choice is told before the question comes again.
std::string AnswerHint(const std::vector<std::string>& choices) {
  std::string hint = "Please answer with the letter in brackets or the whole word (";
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) hint += i + 1 == choices.size() ? " or " : ", ";
    const auto amp = choices[i].find('&');
    hint += choices[i].substr(amp + 1, 1);
  }
  return hint + ").";
}

}  // namespace

const char* const kDriverNoticeHere =
    "The TOLVN.sys device driver has been added to \"C:\\Config.sys\". It is loaded when DOS starts from "
    "this drive: restart DOSBox or the emulator that boots it (this computer itself needs no reboot).";

int TTerminalHost::Ask(std::string_view question, const std::vector<std::string>& choices, int defaultChoice) {
  if (panePending_) FlushPane();
  EraseStatus();
  if (!HasTerminal()) {
    std::fprintf(streams_.err, "%.*s\n(no terminal to answer on: taken as a box closed otherwise)\n",
                 static_cast<int>(question.size()), question.data());
    std::fflush(streams_.err);
    return -1;
  }
  std::string prompt;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const std::string& choice = choices[i];
    if (!prompt.empty()) prompt += ", ";
    const auto amp = choice.find('&');
    prompt += choice.substr(0, amp) + "[" + choice.substr(amp + 1, 1) + "]" + choice.substr(amp + 2);
    if (static_cast<int>(i) == defaultChoice) prompt += " (Enter)";
  }
  for (;;) {
    std::fprintf(streams_.ttyOut, "%.*s\n%s? ", static_cast<int>(question.size()), question.data(), prompt.c_str());
    std::fflush(streams_.ttyOut);
    char answer[256];
    bool got = false;
    {
      // A signal that comes between the last look at the flag and the read would leave the read
      // waiting for a line: the wait looks at the flag again every 100 ms until a line is there.
      TInterruptibleWait wait;
      const int fd = fileno(streams_.ttyIn);
      while (!Interrupted()) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = fd < 0 ? 1 : poll(&ready, 1, 100);
        if (polled == 0 || (polled < 0 && errno == EINTR)) continue;
        got = polled > 0 && !Interrupted() && std::fgets(answer, sizeof answer, streams_.ttyIn) != nullptr;
        break;
      }
    }
    if (!got) {
      std::clearerr(streams_.ttyIn);
      std::fputc('\n', streams_.ttyOut);
      return -1;
    }
    std::string_view text(answer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty() && defaultChoice >= 0) return defaultChoice;
    for (std::size_t i = 0; i < choices.size(); ++i)
      if (!text.empty() &&
          (SameText(text, Plain(choices[i])) || (text.size() == 1 && UpperChar(text[0]) == KeyOf(choices[i]))))
        return static_cast<int>(i);
    std::fprintf(streams_.ttyOut, "%s\n", AnswerHint(choices).c_str());
  }
}

TFixAnswer TTerminalHost::AskFix(std::string_view question) {
  switch (FixPolicy) {
    case TFixPolicy::YesAll: return TFixAnswer::YesAll;
    case TFixPolicy::NoAll: return TFixAnswer::NoAll;
    case TFixPolicy::Ask: break;
  }
  static const TFixAnswer answers[] = {TFixAnswer::Yes, TFixAnswer::No, TFixAnswer::YesAll, TFixAnswer::NoAll};
  const int chosen = Ask(question, {"&Yes", "&No", "Yes &all", "N&o All"});
  if (chosen < 0 && !HasTerminal()) ++unansweredFix_;
  // Ctrl-C at the question stops the run there, not only at the next block.
  if (Interrupted() && !StopFlag.load()) UserStop();
  return chosen < 0 ? TFixAnswer::Closed : answers[chosen];
}

TModAnswer TTerminalHost::AskIndirect(std::string_view label) {
  const std::string question =
      std::string(label) + "is in use and cannot be fixed now; COPYFILE.BAT can put a fixed copy in place later";
  switch (IndirectPolicy) {
    case TIndirectPolicy::Modify: TellAnswered(question, "&Indirectly Modify"); return TModAnswer::Modify;
    case TIndirectPolicy::Skip: TellAnswered(question, "&Skip"); return TModAnswer::Skip;
    case TIndirectPolicy::Cancel: TellAnswered(question, "&Cancel"); return TModAnswer::Cancel;
    case TIndirectPolicy::Ask: break;
  }
  static const TModAnswer answers[] = {TModAnswer::Modify, TModAnswer::Skip, TModAnswer::Cancel};
  const int chosen = Ask(question, {"&Indirectly Modify", "&Skip", "&Cancel"});
  return chosen < 0 ? TModAnswer::Closed : answers[chosen];
}

TMsgButton TTerminalHost::MessageBox(TQuestionId id, TMsgKind kind, std::string_view text, TMsgButtons buttons) {
  std::vector<TMsgButton> offered;
  for (const TMsgButton button : kButtonOrder)
    if (HasButton(buttons, button)) offered.push_back(button);
  const TAnswerKind answerKind = AnswerKindOf(id);
  // The line only counts once DOS starts again, on the machine that boots from this drive: a
  // Linux host has nothing to reboot.
  if (id == TQuestionId::DriverNotice) text = kDriverNoticeHere;
  if (answerKind == TAnswerKind::Notice) {
    if (panePending_) FlushPane();
    EraseStatus();
    std::FILE* to = kind == TMsgKind::Error || MachineOutput ? streams_.err : streams_.out;
    std::fwrite(text.data(), 1, text.size(), to);
    std::fputc('\n', to);
    std::fflush(to);
    return offered.empty() ? TMsgButton::OK : offered.front();
  }
  if (answerKind == TAnswerKind::RetryIgnore && RetryPolicy != TRetryPolicy::Ask) {
    const TMsgButton answer = RetryPolicy == TRetryPolicy::Retry    ? Offered(buttons, TMsgButton::Retry)
                              : RetryPolicy == TRetryPolicy::Ignore ? Offered(buttons, TMsgButton::Ignore)
                                                                    : TMsgButton::Cancel;
    TellAnswered(std::string(MsgCaption(kind)) + ": " + std::string(text), ButtonLabel(answer));
    return answer;
  } else if (answerKind == TAnswerKind::YesNo) {
    switch (YesNoPolicy) {
      case TYesNoPolicy::Yes: return Offered(buttons, TMsgButton::Yes);
      case TYesNoPolicy::No: return Offered(buttons, TMsgButton::No);
      case TYesNoPolicy::Cancel: return TMsgButton::Cancel;
      case TYesNoPolicy::Ask: break;
    }
  }
  std::vector<std::string> labels;
  int defaultChoice = -1;
  for (const TMsgButton button : offered) {
    if (DefaultAnswerOf(id) == button) defaultChoice = static_cast<int>(labels.size());
    labels.emplace_back(ButtonLabel(button));
  }
  const int chosen = Ask(std::string(MsgCaption(kind)) + ": " + std::string(text), labels, defaultChoice);
  return chosen < 0 ? TMsgButton::Cancel : offered[static_cast<std::size_t>(chosen)];
}

// ---- Ctrl-C ----------------------------------------------------------------------------------

void TTerminalHost::InstallInterruptHandler() {
  // One watcher per process (a forked child has none of its parent's threads).
  static pid_t watcherOf = 0;
  if (watcherOf != getpid() && sem_init(&watcherWake, 0, 0) == 0) {
    // The watcher takes no signal: they go to the main thread, whose waits they cut short.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    std::thread(WatchSignals).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    watcherOf = getpid();
  }
  SetInterruptHandler(SA_RESTART);
  // A closed output (tolvane fix ... | head) is a failed write, seen by AppendMessage, not a
  // signal that ends the program wherever it is.
  std::signal(SIGPIPE, SIG_IGN);
}

bool TTerminalHost::Interrupted() { return interrupts.load() > 0; }
int TTerminalHost::SignalsTaken() { return signalsSeen.load(); }
void TTerminalHost::ClearInterrupt() {
  interrupts.store(0);
  signalsSeen.store(0);
}
void TTerminalHost::SetGracePeriod(std::chrono::nanoseconds grace) { graceNanoseconds.store(grace.count()); }
void TTerminalHost::RequestInterrupt() { interrupts.fetch_add(1); }

void TTerminalHost::WaitNotice(std::string_view text) {
  EraseStatus();
  std::fprintf(streams_.err, "%.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(streams_.err);
}

std::optional<double> TTerminalHost::WaitLimitSeconds() const {
  if (WaitLimit) return WaitLimit;
  if (!HasTerminal()) return kUnattendedWait;
  return std::nullopt;
}

}  // namespace tolvane::cli
