/*
 * Takes a try from a line of the pane to its results. The context menu reads a file name from the
 * line under the mouse and hands it to StartTry, which asks for the command line, plans the runs,
 * fixes a copy first when a comparison is wanted, and opens a modal window whose thread does the
 * runs. The fixed copy and the runs share one scratch folder, which has to outlast both.
 */
#include "app/TryAction.h"

#include <QApplication>
#include <QMenu>
#include <QRegularExpression>
#include <cstdlib>

#include "app/AppText.h"
#include "app/Guarded.h"
#include "app/LinesView.h"
#include "app/TryDialog.h"
#include "app/TryWindow.h"
#include "host/Host.h"
#include "text/Errors.h"
#include "try/DriveCopy.h"
#include "try/FixCopy.h"
#include "try/TryRun.h"

namespace tolvane::app {

using namespace tolvane::trial;

namespace {

// The try's own folder below TMPDIR, removed with it.
class TScratch {
 public:
  TScratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tolvane-try-XXXXXX";
    // mkdtemp replaces the X's in place, so from here on the pattern holds the real folder name.
    if (!mkdtemp(pattern.data())) RaiseUserError("Cannot make a folder for the runs in %s", {pattern});
    path_ = pattern;
  }
  ~TScratch() { RemoveTree(path_); }
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

std::optional<std::string> FileOfPaneLine(const std::string& line) {
  static const QRegularExpression instance(R"(^\s*\d+ ([A-Za-z]:\\[^,]+),)");
  // The pattern itself contains )" and so needs the longer raw string delimiter.
  static const QRegularExpression quoted(R"re("([A-Za-z]:\\[^"]+)")re");
  const QString text = FromBytes(line);
  // The instance form goes first: "   1 C:\DEMO\X.COM,290" gives C:\DEMO\X.COM, as the capture
  // stops at the comma.
  for (const QRegularExpression* pattern : {&instance, &quoted}) {
    const QRegularExpressionMatch match = pattern->match(text);
    if (match.hasMatch()) return ToBytes(match.captured(1));
  }
  return std::nullopt;
}

void StartTry(QWidget* parent, const std::string& program) {
  TTryDialog dialog(parent, program);
  if (dialog.exec() != QDialog::Accepted) return;
  const TTryPlan plan = PlanTry(dialog.Request());
  // Shared, since the runner below is kept in a copyable function object; the folder is removed
  // when the last holder lets go.
  auto scratch = std::make_shared<TScratch>();
  TTryRunOptions options;
  options.Scratch = scratch->Path();
  QString title = FromBytes(plan.CommandLine + " in " + plan.CurrentDir);
  if (plan.Compare) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    options.AfterDrives = scratch->Path() + "/after";
    TFixedCopy fixed;
    try {
      fixed = FixCopy(plan, options.AfterDrives);
    } catch (...) {
      // Override cursors stack, so the failing path has to take its own off before the error goes
      // on to the caller.
      QApplication::restoreOverrideCursor();
      throw;
    }
    QApplication::restoreOverrideCursor();
    options.States = {TTryState::Before, TTryState::After};
    title += QString("\nFix (Yes all) of a copy: %1 instance(s) fixed").arg(fixed.Fixed);
    for (const std::string& change : fixed.Changes) title += "\n  " + FromBytes(change);
  }
  for (const std::string& note : plan.Notes) title += "\n" + FromBytes(note);
  TTryWindow window(parent, title, plan.Dates, options.States, static_cast<int>(plan.Limit.count() / 1000));
  window.Start(
      [plan, options, scratch](const std::function<bool()>& stop, const std::function<void(const TRunOutcome&)>& done) {
        TTryRunOptions run = options;
        run.StopRequested = stop;
        // A reference is enough for done, because RunTry is called inside the runner and done
        // lives until the runner returns.
        run.RunDone = [&done](const TRunOutcome& outcome, int, int) { done(outcome); };
        return RunTry(plan, run);
      });
  window.exec();
}

void AddTryMenu(TLinesView* view, const std::vector<std::string>& lines) {
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(view, &QWidget::customContextMenuRequested, view, [view, &lines](const QPoint& at) {
    const QModelIndex index = view->indexAt(at);
    const std::optional<std::string> file = index.isValid() && index.row() < static_cast<int>(lines.size())
                                                ? FileOfPaneLine(lines[index.row()])
                                                : std::nullopt;
    QMenu menu(view);
    QAction* tryIt = menu.addAction(file ? FromBytes("&Try " + *file + "...") : QString("&Try..."));
    tryIt->setObjectName("TryAction");
    tryIt->setEnabled(file.has_value());
    // The action is enabled only with a file, so *file holds a value here. The inner call is
    // guarded because StartTry raises its errors and none may leave a Qt slot.
    QObject::connect(tryIt, &QAction::triggered, view,
                     [view, file] { Guarded(view->window(), [view, file] { StartTry(view->window(), *file); }); });
    menu.exec(view->viewport()->mapToGlobal(at));
  });
}

}  // namespace tolvane::app
