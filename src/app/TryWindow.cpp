/*
 * Shows the runs of a try in a grid, one column for each date and one row for each program state,
 * with a verdict row below when there is more than one state. Start runs the given runner on a
 * thread of its own, which never touches a widget: each outcome, and at the end the whole list, is
 * queued to the window's event loop, where the Show methods fill the grid. The stop flag is the
 * one thing the window tells the thread, and the window joins the thread before it goes.
 */
#include "app/TryWindow.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/AppText.h"
#include "try/YearFaults.h"

namespace tolvane::app {

using namespace tolvane::trial;

namespace {

QString StateTitle(TTryState state) {
  switch (state) {
    case TTryState::AsIs: return "As it is";
    case TTryState::Before: return "Before the fix";
    case TTryState::After: return "After the fix";
  }
  return {};
}

// What a run wrote: the screen, then each captured file under its name; the faults' signs.
QString CellText(const TRunOutcome& run, int limitSeconds, QStringList& faults) {
  QStringList lines;
  const std::string end = EndText(run, limitSeconds);
  if (!end.empty()) lines << "(" + FromBytes(end) + ")";
  for (const TNamedOutput& output : Outputs(run)) {
    // The screen's lines go without a heading; only the other outputs get one.
    if (output.Name != "screen") lines << "--- " + FromBytes(output.Name);
    for (const std::string& line : *output.Lines) {
      lines << FromBytes(line);
      // Each line is checked against the date its run had, so the same text may be a fault in one
      // column and none in another.
      for (const TYearFault& fault : YearFaults(line, run.Date))
        faults << "\"" + FromBytes(fault.Shown) + "\" in: " + FromBytes(line);
    }
  }
  for (const TCaptured& capture : run.Captures)
    if (!capture.Found) lines << "(" + FromBytes(capture.DosPath) + " not written)";
  return lines.join('\n');
}

}  // namespace

TTryWindow::TTryWindow(QWidget* parent, const QString& title, const std::vector<TTryDate>& dates,
                       const std::vector<TTryState>& states, int limitSeconds)
    : QDialog(parent), dates_(dates), states_(states), limitSeconds_(limitSeconds) {
  setObjectName("TTryWindow");
  setWindowTitle("Try");
  LabelTitle = new QLabel(title, this);
  LabelTitle->setObjectName("LabelTitle");
  LabelTitle->setWordWrap(true);
  LabelStatus = new QLabel("Running under DOSBox...", this);
  LabelStatus->setObjectName("LabelStatus");
  LabelStatus->setWordWrap(true);

  // Two states give three rows: 0 and 1 for the states, 2 for the verdicts. ShowComparison relies
  // on the verdict row having the index states_.size().
  const bool compare = states_.size() > 1;
  Grid = new QTableWidget(static_cast<int>(states_.size()) + (compare ? 1 : 0), static_cast<int>(dates_.size()), this);
  Grid->setObjectName("Grid");
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setWordWrap(false);
  Grid->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  QStringList columns, rows;
  for (const TTryDate& date : dates_) columns << FromBytes(date.Text());
  for (const TTryState state : states_) rows << StateTitle(state);
  if (compare) rows << "Verdict";
  Grid->setHorizontalHeaderLabels(columns);
  Grid->setVerticalHeaderLabels(rows);
  // Every cell gets its item now, because the Show methods use Grid->item() without a check for
  // null.
  for (int row = 0; row < Grid->rowCount(); ++row)
    for (int column = 0; column < Grid->columnCount(); ++column)
      Grid->setItem(row, column, new QTableWidgetItem(row < static_cast<int>(states_.size()) ? "..." : ""));
  Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  Grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

  BtnStop = new QPushButton("&Stop", this);
  BtnStop->setObjectName("BtnStop");
  connect(BtnStop, &QPushButton::clicked, this, [this] { StopRuns(); });
  BtnClose = new QPushButton("&Close", this);
  BtnClose->setObjectName("BtnClose");
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(LabelStatus, 1);
  buttons->addWidget(BtnStop);
  buttons->addWidget(BtnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelTitle);
  layout->addWidget(Grid, 1);
  layout->addLayout(buttons);
  // Three dates give a width of 840; from five on (1280) the limit of 1100 holds.
  resize(std::min(1100, 180 + 220 * static_cast<int>(dates_.size())), compare ? 420 : 300);
}

// A std::thread destroyed while joinable ends the program, and the thread uses this window's
// members, so it is joined first.
TTryWindow::~TTryWindow() { StopRuns(); }

// Blocks the window's thread until the runner returns, so the runner has to look at the flag. A
// second call finds nothing to join and does no harm.
void TTryWindow::StopRuns() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

// Meant for one call per window: assigning to a thread_ that is still joinable ends the program,
// and stop_ stays set after StopRuns.
void TTryWindow::Start(TRunner runner) {
  BtnStop->setEnabled(true);
  thread_ = std::thread([this, runner = std::move(runner)] {
    const auto stop = [this] { return stop_.load(); };
    // The window outlives the thread (its end joins it); the calls wait in its event queue.
    const auto done = [this](const TRunOutcome& run) {
      // Has to stay queued: a blocking call would wait for the window's thread while StopRuns
      // there waits for this one. The outcome is captured by value since the runner's own may be
      // gone by then.
      QMetaObject::invokeMethod(
          this, [this, run] { ShowOutcome(run); }, Qt::QueuedConnection);
    };
    std::vector<TRunOutcome> outcomes = runner(stop, done);
    // Posted after every outcome from the same thread, so the grid is filled before the verdicts
    // come.
    QMetaObject::invokeMethod(
        this, [this, outcomes = std::move(outcomes)] { ShowFinished(outcomes); }, Qt::QueuedConnection);
  });
}

int TTryWindow::Row(TTryState state) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i] == state) return static_cast<int>(i);
  return -1;
}

int TTryWindow::Column(const TTryDate& date) const {
  for (std::size_t i = 0; i < dates_.size(); ++i)
    if (dates_[i] == date) return static_cast<int>(i);
  return -1;
}

void TTryWindow::ShowOutcome(const TRunOutcome& run) {
  const int row = Row(run.State), column = Column(run.Date);
  // An outcome for a state or date without a cell is dropped and not counted.
  if (row < 0 || column < 0) return;
  QStringList faults;
  QTableWidgetItem* item = Grid->item(row, column);
  item->setText(CellText(run, limitSeconds_, faults));
  // Faults before the fix are what the comparison expects, so they get the tooltip but no red
  // text.
  if (!faults.isEmpty() && run.State != TTryState::Before) item->setForeground(QColor(0xB0, 0, 0));
  if (!faults.isEmpty()) item->setToolTip("Looks like a year fault:\n" + faults.join('\n'));
  ++shown_;
  LabelStatus->setText(
      QString("Running under DOSBox: %1 of %2 done").arg(shown_).arg(static_cast<int>(dates_.size() * states_.size())));
}

void TTryWindow::ShowComparison(const TComparison& comparison) {
  const int row = static_cast<int>(states_.size());
  // With a single state there is no verdict row, and nothing is shown.
  if (row >= Grid->rowCount()) return;
  for (const TDateVerdict& verdict : comparison.Dates) {
    const int column = Column(verdict.Date);
    if (column < 0) continue;
    QTableWidgetItem* item = Grid->item(row, column);
    item->setText((verdict.Right ? "right: " : "WRONG: ") + FromBytes(verdict.Why));
    item->setBackground(verdict.Right ? QColor(0xD8, 0xF0, 0xD8) : QColor(0xF8, 0xD8, 0xD8));
  }
  LabelStatus->setText(comparison.Right
                           ? "Right: 1999 unchanged, and no year fault after the fix on any date after 1999."
                           : "Not right on every date.");
}

void TTryWindow::ShowFinished(const std::vector<TRunOutcome>& outcomes) {
  BtnStop->setEnabled(false);
  if (states_.size() > 1) {
    ShowComparison(CompareRuns(outcomes));
  } else {
    int ended = 0;
    // The comparison counts as 0 or 1: three outcomes, one of them with another end, read "2 of 3
    // run(s) ended".
    for (const TRunOutcome& run : outcomes) ended += run.End == TRunEnd::Ended;
    LabelStatus->setText(QString("%1 of %2 run(s) ended").arg(ended).arg(static_cast<int>(outcomes.size())));
  }
  emit finished_runs();
}

}  // namespace tolvane::app
