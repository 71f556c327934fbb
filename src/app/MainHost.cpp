#include "app/MainHost.h"

#include <QCoreApplication>
#include <QLabel>

#include "app/AppText.h"
#include "app/GiveBack.h"
#include "app/Guarded.h"
#include "app/InfoBoxForm.h"
#include "app/InfoForm.h"
#include "app/MainForm.h"
#include "app/MessageBoxes.h"
#include "app/ModAskBox.h"
#include "app/PaneView.h"
#include "explain/Explain.h"

namespace tolvane::app {

TMainHost::TMainHost(TMainForm& form)
    : form_(form), statusRepaint_(form.StatusLine), paneRepaint_(form.MemoMsg), gaugeRepaint_(form.Gauge) {}

void TMainHost::SetStatus(std::string_view text) {
  // A run sets a status for every file; setting the label's text alone costs it a layout, so
  // between its repaint turns only the latest text is kept.
  waitingStatus_.assign(text);
  statusWaits_ = true;
  if (statusRepaint_.Due()) ShowWaitingStatus();
}

void TMainHost::ShowWaitingStatus() {
  if (!statusWaits_) return;
  statusWaits_ = false;
  form_.StatusLine->setText(FromBytes(waitingStatus_));
  statusRepaint_.Changed();
}

void TMainHost::AppendMessage(std::string_view line) {
  form_.paneLines_.emplace_back(line);
  // Laying out one line at a time would cost a run of many instances a fifth of its time: the
  // lines wait for the pane's next repaint turn (the next line, or the next event point).
  if (paneRepaint_.Due()) ShowNewLines();
}

void TMainHost::ShowNewLines() {
  if (linesInPane_ == form_.paneLines_.size()) return;
  form_.MemoMsg->ShowLines(form_.paneLines_.size());
  linesInPane_ = form_.paneLines_.size();
  paneRepaint_.Changed();
}

void TMainHost::ClearMessages() {
  shownByLine_.Clear();
  undoneByLine_.Clear();
  asked_.reset();
  form_.MemoMsg->Clear();
  form_.paneLines_.clear();
  linesInPane_ = 0;
  sinceEvents_.invalidate();  // a run starts here: its first event point lets events through
  form_.paneLines_.shrink_to_fit();
  GiveBackFreedMemory();  // the last run's lines
  paneRepaint_.Changed();
}

void TMainHost::SetGauge(int percent) {
  form_.Gauge->setValue(percent);
  gaugeRepaint_.Changed();
}

void TMainHost::ProcessMessages() {
  if (paneRepaint_.Due()) ShowNewLines();
  if (statusRepaint_.Due()) ShowWaitingStatus();
  // A walk offers an event point before every entry; during a run events are let through at
  // most every few milliseconds (a Stop waits that long at most).
  if (statusRepaint_.Held() && sinceEvents_.isValid() && sinceEvents_.elapsed() < kEventInterval) return;
  QCoreApplication::processEvents();
  sinceEvents_.restart();
}

TFixAnswer TMainHost::AskFix(std::string_view question) {
  TReleased released(*this);
  QString details;
  if (asked_) details = JoinedLines(explainer_.Lines(*asked_, ""));
  asked_.reset();
  return AskFixQuestion(&form_, FromBytes(question), details);
}

void TMainHost::InstanceFound(const TInstanceView& instance) { asked_ = instance; }

void TMainHost::InstanceShown(const TInstanceView& instance) {
  asked_.reset();
  // The instance's pane line is the last one.
  if (!form_.paneLines_.empty()) shownByLine_.Put(static_cast<int>(form_.paneLines_.size()) - 1, instance);
}

void TMainHost::Instance(const TInstanceReport& report) {
  const bool undone =
      report.Outcome == TInstanceOutcome::Restored || report.Outcome == TInstanceOutcome::AlreadyRestored;
  if (!undone || form_.paneLines_.empty() || report.Matched.empty()) return;
  TInstanceView entry;
  entry.FileName.assign(report.DosPath);
  entry.Position = report.Offset;
  entry.MatchLen = static_cast<int>(report.Matched.size());
  entry.Before.assign(report.Matched.begin(), report.Matched.end());
  entry.After.assign(report.Replacement.begin(), report.Replacement.end());
  entry.Changed = report.Outcome == TInstanceOutcome::Restored;
  // The entry's line is the last one.
  undoneByLine_.Put(static_cast<int>(form_.paneLines_.size()) - 1, entry);
}

QString TMainHost::CodeOfLine(int line) {
  if (const auto found = shownByLine_.Get(line)) return JoinedLines(explainer_.Lines(*found, ""));
  const auto undone = undoneByLine_.Get(line);
  if (!undone) return {};
  // The file around the entry as it is now, with the fixed bytes before and the old bytes after.
  const std::string fixed(undone->Before.begin(), undone->Before.end());
  const std::string old(undone->After.begin(), undone->After.end());
  const QString head = undone->Changed ? "Undo wrote the old bytes back (before: as fixed, after: as restored)."
                                       : "The file no longer holds the fixed bytes: nothing was written "
                                         "(before: as fixed, after: as restored).";
  return head + "\n" +
         JoinedLines(
             ExplanationLines(explainer_.ExplainInFile(undone->FileName, -1, undone->Position, fixed, old), ""));
}

TModAnswer TMainHost::AskIndirect(std::string_view label) {
  TReleased released(*this);
  return AskIndirectQuestion(&form_, FromBytes(label));
}

TMsgButton TMainHost::MessageBox(TQuestionId id, TMsgKind kind, std::string_view text, TMsgButtons buttons) {
  TReleased released(*this);
  return ShowMessageBox(&form_, kind, text, buttons, DefaultAnswerOf(id));
}

void TMainHost::UpdateCommands(bool busy) {
  HoldRepaints(busy);
  form_.UpdateCommands(busy);
}

void TMainHost::HoldRepaints(bool hold) {
  // Whatever is released shows every line: a box, the result window or the end of the run.
  if (!hold) {
    ShowNewLines();
    ShowWaitingStatus();
  }
  for (TRepaintLimiter* limiter : {&statusRepaint_, &paneRepaint_, &gaugeRepaint_}) {
    if (hold)
      limiter->Hold();
    else
      limiter->Release();
  }
}

TMainHost::TReleased::TReleased(TMainHost& host) : host_(host), held_(host.statusRepaint_.Held()) {
  if (held_) host_.HoldRepaints(false);
}

TMainHost::TReleased::~TReleased() {
  if (held_) host_.HoldRepaints(true);
}

void TMainHost::ShowResult(const std::vector<std::string>& /*lines: none, or the pane's own*/) {
  // A window being closed during the run ends the program once the run is over: its result
  // window closes again at once.
  if (form_.CloseRequested()) return;
  TReleased released(*this);
  {
    TInfoForm result(
        &form_, form_.paneLines_, [this] { Guarded(&form_, [this] { form_.Printer1Click(); }); },
        [this](int line) { return CodeOfLine(line); });
    result.exec();
  }
  // The instances' code is for this window only (a run has one, at its end).
  shownByLine_.Clear();
  undoneByLine_.Clear();
  GiveBackFreedMemory();
}

}  // namespace tolvane::app
