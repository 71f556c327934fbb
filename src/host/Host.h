#pragma once
// The seam between the core and whoever shows it: the desktop program, the command line, or a
// test that scripts the answers. The core never draws or asks by itself; every feedback routine
// and every question goes through the one IHost installed for the program.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/InstanceView.h"

namespace tolvane {

// The fix question's four answers, and the dialog closed by its system menu.
enum class TFixAnswer { Yes, No, YesAll, NoAll, Closed };

// The indirect-modify box's three answers, and the dialog closed otherwise.
enum class TModAnswer { Modify, Skip, Cancel, Closed };

// The four kinds of message box: caption and icon follow from the kind.
enum class TMsgKind { Warning, Error, Information, Confirm };

// Buttons of a message box, and its answers. A box closed otherwise answers Cancel.
enum class TMsgButton : unsigned { Yes = 1, No = 2, OK = 4, Cancel = 8, Retry = 16, Ignore = 32 };
using TMsgButtons = unsigned;
inline constexpr TMsgButtons operator|(TMsgButton a, TMsgButton b) {
  return static_cast<unsigned>(a) | static_cast<unsigned>(b);
}
inline constexpr TMsgButtons operator|(TMsgButtons a, TMsgButton b) { return a | static_cast<unsigned>(b); }
inline constexpr bool HasButton(TMsgButtons set, TMsgButton b) { return (set & static_cast<unsigned>(b)) != 0; }

// The box captions of the four kinds.
std::string_view MsgCaption(TMsgKind kind);

// Which message box the core shows: a host that answers for the person (the command line's
// options) knows the question by this, never by its buttons or its text. The fix question and the
// indirect-modify box have calls of their own (AskFix, AskIndirect).
enum class TQuestionId {
  LogQuestion,     // overwrite the old fix log? Yes / No / Cancel
  BackupWarning,   // a backup or copy could not be made: Cancel / Retry / Ignore
  RestoreWarning,  // Undo cannot change a file: Cancel / Retry / Ignore
  CopyFileNotice,  // run COPYFILE.BAT, also shown as a pane line: OK
  DriverNotice,    // the driver line was added, reboot: OK
  DriverQuestion,  // the driver line is missing: add it now? Yes / No (the front ends ask it)
};

// What kind of answer a question takes: a notice only tells, the others pick a button.
enum class TAnswerKind { Notice, YesNo, RetryIgnore };
TAnswerKind AnswerKindOf(TQuestionId id);
// The button that Enter chooses at a question, when it is not the first one offered: No at the log
// question, whose Yes deletes the undo history.
std::optional<TMsgButton> DefaultAnswerOf(TQuestionId id);

class IHost {
 public:
  virtual ~IHost() = default;

  // Feedback. Each is shown at once (the physical repaint may be coalesced, but the last state
  // is always shown before the run returns to the event loop).
  virtual void SetStatus(std::string_view text) = 0;
  // False for a host that shows no status line at all (the command line without a terminal to
  // draw it on): the feedback routines then build none. A host that looks at the status texts
  // itself answers true.
  virtual bool ShowsStatus() const { return true; }
  virtual void AppendMessage(std::string_view line) = 0;
  virtual void ClearMessages() = 0;
  // The bar's whole percentage, 0..100; only called with a value that differs from the shown one.
  virtual void SetGauge(int percent) = 0;
  // Lets pending events run (the window answers; Stop can be chosen).
  virtual void ProcessMessages() = 0;

  // Questions.
  // "Problem found in file %s at position %d,Do you want to fix it now?" already formatted.
  virtual TFixAnswer AskFix(std::string_view question) = 0;
  // The indirect-modify box; label is "file \"%s\" " already formatted.
  virtual TModAnswer AskIndirect(std::string_view label) = 0;
  // The message box of a question; returns the button chosen, Cancel when closed otherwise.
  virtual TMsgButton MessageBox(TQuestionId id, TMsgKind kind, std::string_view text, TMsgButtons buttons) = 0;

  // A run waits for another run to let go of a lock: told once when the wait starts, where the
  // person sees it even without a status line (the command line: standard error).
  virtual void WaitNotice(std::string_view text) { SetStatus(text); }
  // How long such a wait may last before the command gives up (cancelled); nothing: until Stop.
  virtual std::optional<double> WaitLimitSeconds() const { return std::nullopt; }
  // Enables or disables the commands for a run that starts (busy) or has ended.
  virtual void UpdateCommands(bool busy) { (void)busy; }

  // The result window at the end of a run (the pane's lines).
  virtual void ShowResult(const std::vector<std::string>& lines) = 0;
  // False for a host whose result window shows nothing, or shows the pane lines the host keeps
  // itself: a run then keeps no copy of its pane lines for it (an Undo of a million entries
  // writes a million lines) and hands ShowResult none.
  virtual bool WantsResultLines() const { return true; }

  // Instances as code. A host that wants them is handed each instance's bytes before its fix
  // question (InstanceFound) and again once its pane line is out (InstanceShown).
  virtual bool WantsInstances() const { return false; }
  virtual void InstanceFound(const TInstanceView& instance) { (void)instance; }
  virtual void InstanceShown(const TInstanceView& instance) { (void)instance; }
};

// The host of the program. Without one installed, a silent host is used: nothing is shown,
// every question is answered as a box closed otherwise.
IHost& Host();
void SetHost(IHost* host);

// Installs a host for the lifetime of the guard, then puts the previous one back.
class THostGuard {
 public:
  explicit THostGuard(IHost& host);
  ~THostGuard();
  THostGuard(const THostGuard&) = delete;
  THostGuard& operator=(const THostGuard&) = delete;

 private:
  IHost* previous_;
};

}  // namespace tolvane
