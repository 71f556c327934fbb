#pragma once
// The main window as the core's host: status line, message pane and percent bar (physical
// repaint at most every 15 ms per widget), the questions as the program's dialogs, and the result
// window. During a run the pane takes its new lines in one insert per repaint turn and the status
// line its latest text at its turn (the bar takes its state on every call); whatever waits is
// shown before a window of the run opens and when the run ends.
#include <optional>

#include "app/InstanceStore.h"
#include "app/Widgets.h"
#include "explain/InstanceExplainer.h"
#include "host/Host.h"
#include "host/InstanceSink.h"

namespace tolvane::app {

class TMainForm;

class TMainHost : public IHost, public IInstanceSink {
 public:
  explicit TMainHost(TMainForm& form);

  void SetStatus(std::string_view text) override;
  void AppendMessage(std::string_view line) override;
  void ClearMessages() override;
  void SetGauge(int percent) override;
  void ProcessMessages() override;
  TFixAnswer AskFix(std::string_view question) override;
  TModAnswer AskIndirect(std::string_view label) override;
  TMsgButton MessageBox(TQuestionId id, TMsgKind kind, std::string_view text, TMsgButtons buttons) override;
  void UpdateCommands(bool busy) override;
  // The result window shows the form's own pane lines (the same lines, since the run cleared
  // the pane when it started): the run keeps no second copy of a million lines for it.
  void ShowResult(const std::vector<std::string>& lines) override;
  bool WantsResultLines() const override { return false; }
  // Every instance's bytes: the fix question's Details and the result window's code view.
  bool WantsInstances() const override { return true; }
  void InstanceFound(const TInstanceView& instance) override;
  void InstanceShown(const TInstanceView& instance) override;

  // Undo's entries as data (installed as the sink during Undo): each restore line keeps its
  // entry's bytes, so that the result window's code view shows the code as fixed and as restored.
  void Instance(const TInstanceReport& report) override;
  void Summary(const TRunSummary&) override {}

  // The explanation of the instance on a pane line of the run, empty for a line of no instance.
  QString CodeOfLine(int line);

 private:
  // Paints the last state and lets the widgets update freely while a window of the run is open.
  class TReleased {
   public:
    explicit TReleased(TMainHost& host);
    ~TReleased();

   private:
    TMainHost& host_;
    bool held_;
  };
  void HoldRepaints(bool hold);
  // Puts the lines not yet in the pane into it and paints the pane when its turn has come.
  void ShowNewLines();
  // Puts a status text that waits for its turn into the status line.
  void ShowWaitingStatus();

  TMainForm& form_;
  TRepaintLimiter statusRepaint_;
  TRepaintLimiter paneRepaint_;
  TRepaintLimiter gaugeRepaint_;
  // How many of the form's pane lines the pane widget holds; the rest wait for its turn.
  std::size_t linesInPane_ = 0;
  // Time since events were last let through; milliseconds between two turns during a run.
  QElapsedTimer sinceEvents_;
  static constexpr qint64 kEventInterval = 5;
  // The latest status text while it waits for the status line's turn.
  std::string waitingStatus_;
  bool statusWaits_ = false;
  // The instance the next fix question asks about, and the run's instances by their pane line
  // (kept as bytes; explained when asked for).
  std::optional<TInstanceView> asked_;
  TInstanceStore shownByLine_;
  TInstanceStore undoneByLine_;  // Undo's entries: Before the fixed bytes, After the old ones
  explain::TInstanceExplainer explainer_;
};

}  // namespace tolvane::app
