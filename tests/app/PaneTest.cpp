// The message pane during a run takes its lines in batches: whenever a window of the run opens
// and when the run ends it holds every line; between event points it holds a prefix of them.
// The status line likewise shows the run's latest status whenever a window opens and at the end.
// The result window holds the pane's lines exactly and opens scrolled to the last one.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "AppFixture.h"
#include "app/InfoForm.h"
#include "app/LinesView.h"
#include "app/MainForm.h"
#include "app/PaneView.h"
#include "app/Widgets.h"
#include "host/ForwardingHost.h"

using namespace tolvane;
using namespace tolvane::app;
using tolvane::test::ClickButton;
using tolvane::test::TAppDrive;
using tolvane::test::TModalScript;

namespace {

std::string ProgramWithHits(int hits) {
  std::string bytes(hits * 700 + 1000, '\x90');
  for (int i = 0; i < hits; ++i) bytes.replace(100 + i * 700, 4, "\xB4\x2A\xCD\x21");
  return bytes;
}

QStringList Lines(const std::vector<std::string>& lines) {
  QStringList out;
  for (const auto& line : lines) out << QString::fromUtf8(line.data(), qsizetype(line.size()));
  return out;
}

// Passes everything on to the window's own host and keeps the latest status text.
class TStatusTap : public TForwardingHost {
 public:
  using TForwardingHost::TForwardingHost;
  QString latest;
  void SetStatus(std::string_view text) override {
    latest = QString::fromUtf8(text.data(), qsizetype(text.size()));
    TForwardingHost::SetStatus(text);
  }
};

QStringList PaneWidgetLines(const TMainForm& form) {
  const QString text = form.MemoMsg->Text();
  return text.isEmpty() ? QStringList() : text.split('\n');
}

}  // namespace

class TPaneBatchTest : public QObject {
  Q_OBJECT
 private slots:
  // Several files, so that the walk's status lines come between the questions too.
  void EveryQuestionAndTheEndSeeEveryLineAndTheLatestStatus() {
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    drive.Write("DEMO/CLOCK.EXE", ProgramWithHits(20));
    for (int f = 0; f < 5; ++f) drive.Write("DEMO/F" + std::to_string(f) + ".EXE", ProgramWithHits(2));
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.EditDir->setText("C:\\DEMO");
    TStatusTap tap(Host());
    THostGuard guard(tap);
    int questions = 0, lagging = 0, stale = 0;
    TModalScript script([&](QWidget* modal) {
      if (PaneWidgetLines(form) != Lines(form.PaneLines())) ++lagging;
      if (form.StatusLine->text() != tap.latest) ++stale;
      if (modal->objectName() == "TInfoBoxForm") {
        ++questions;
        ClickButton(modal, "&No");
      } else {
        ClickButton(modal, "&OK");
      }
    });
    form.EBSearchFix->click();
    QCOMPARE(questions, 30);
    QCOMPARE(lagging, 0);
    QCOMPARE(stale, 0);
    QCOMPARE(PaneWidgetLines(form), Lines(form.PaneLines()));
    QVERIFY(!tap.latest.isEmpty());
    QCOMPARE(form.StatusLine->text(), tap.latest);
  }

  void BetweenEventPointsThePaneHoldsTheFirstLines() {
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    for (int f = 0; f < 20; ++f) drive.Write("DEMO/F" + std::to_string(f) + ".EXE", ProgramWithHits(50));
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.EditDir->setText("C:\\DEMO");
    TModalScript script([](QWidget* modal) { ClickButton(modal, "&OK"); });
    int looks = 0, notPrefix = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      if (!form.State().Busy) return;
      ++looks;
      const QStringList shown = PaneWidgetLines(form), all = Lines(form.PaneLines());
      if (shown.size() > all.size() || shown != all.mid(0, shown.size())) ++notPrefix;
    });
    watcher.start(0);
    for (int run = 0; run < 2; ++run) {  // the second run's pane starts empty again
      form.EBSearchOnly->click();
      QCOMPARE(PaneWidgetLines(form), Lines(form.PaneLines()));
    }
    QVERIFY(looks > 0);
    QCOMPARE(notPrefix, 0);
    QCOMPARE(form.PaneLines().size(), size_t(1000 + 4));
  }

  void ResultWindowHoldsThePaneLines() {
    const std::vector<std::string> pane = {"", "after an empty line", "bad byte \xFF here", "", "last"};
    TInfoForm result(nullptr, pane, {});
    QCOMPARE(result.MemoMsg->Text().split('\n'), Lines(pane));
    QCOMPARE(result.MemoMsg->Text().split('\n').value(2), QString("bad byte \uFFFD here"));
    const std::vector<std::string> none;
    TInfoForm empty(nullptr, none, {});
    QCOMPARE(empty.MemoMsg->Text(), QString());
    QCOMPARE(empty.MemoMsg->CurrentLine(), -1);
  }

  // It opens where a line-by-line fill left it: at the end, on the last line, at the left edge.
  void ResultWindowOpensLikeALineByLineFill() {
    std::vector<std::string> pane;
    for (int i = 0; i < 500; ++i) pane.push_back("line " + std::to_string(i));
    pane.push_back("");
    pane.push_back("summary");
    TInfoForm result(nullptr, pane, {});
    result.show();
    QVERIFY(QTest::qWaitForWindowExposed(&result));
    const QScrollBar* down = result.MemoMsg->verticalScrollBar();
    QVERIFY(down->maximum() > 0);
    QCOMPARE(down->value(), down->maximum());
    QCOMPARE(result.MemoMsg->CurrentLine(), int(pane.size()) - 1);
    const QRect last = result.MemoMsg->visualRect(result.MemoMsg->model()->index(int(pane.size()) - 1, 0));
    QVERIFY(result.MemoMsg->viewport()->rect().contains(last.topLeft()));
    QCOMPARE(result.MemoMsg->horizontalScrollBar()->value(), 0);
  }

  // The widest line sets the horizontal range wherever it stands; Ctrl+C copies the selected lines.
  void ResultWindowScrollsToItsWidestLineAndCopies() {
    const std::string wide =
        "  7 C:\\" + std::string(40, 'A') + "\\" + std::string(40, 'B') + "\\END.EXE, 1234 Modified";
    const std::vector<std::string> pane = {"short", "", wide, "last"};
    TInfoForm result(nullptr, pane, {});
    result.show();
    QVERIFY(QTest::qWaitForWindowExposed(&result));
    TLinesView* view = result.MemoMsg;
    const int needed = view->fontMetrics().horizontalAdvance(QString::fromStdString(wide));
    QVERIFY(view->horizontalScrollBar()->maximum() + view->viewport()->width() >= needed);
    view->clearSelection();  // it opened with the last line selected
    view->selectionModel()->select(view->model()->index(2, 0), QItemSelectionModel::Select);
    view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select);
    QApplication::clipboard()->clear();
    QTest::keySequence(view, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString("short\n" + wide));
  }
};

TOLVANE_APP_TEST(TPaneBatchTest)
#include "PaneTest.moc"
