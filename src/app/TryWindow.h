#pragma once
// The window of a try: one column per date, a row for the program as it is (or one before and
// one after the Fix of a copy), each cell what the program wrote on that date, and under a
// comparison the verdict of each date. The runs go on in a thread of their own; the window shows
// each as it ends, and closing it stops the rest.
#include <QDialog>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "try/TryCompare.h"
#include "try/TryRun.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace tolvane::app {

class TTryWindow : public QDialog {
  Q_OBJECT
 public:
  // The runs' work, started in the window's thread: it hands each run's outcome to done (from
  // any thread) and polls stop. Returns every outcome.
  using TRunner = std::function<std::vector<trial::TRunOutcome>(
      const std::function<bool()>& stop, const std::function<void(const trial::TRunOutcome&)>& done)>;

  TTryWindow(QWidget* parent, const QString& title, const std::vector<trial::TTryDate>& dates,
             const std::vector<trial::TTryState>& states, int limitSeconds);
  ~TTryWindow() override;

  // Starts the runs; the window shows them as they end.
  void Start(TRunner runner);

  // A run's cell, and, once all are in, the verdicts (a comparison) or the end.
  void ShowOutcome(const trial::TRunOutcome& run);
  void ShowComparison(const trial::TComparison& comparison);
  void ShowFinished(const std::vector<trial::TRunOutcome>& outcomes);

  QLabel* LabelTitle;
  QLabel* LabelStatus;
  QTableWidget* Grid;
  QPushButton* BtnStop;
  QPushButton* BtnClose;

 signals:
  void finished_runs();

 private:
  int Row(trial::TTryState state) const;
  int Column(const trial::TTryDate& date) const;
  void StopRuns();

  std::vector<trial::TTryDate> dates_;
  std::vector<trial::TTryState> states_;
  int limitSeconds_;
  int shown_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace tolvane::app
