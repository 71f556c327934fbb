// The try's dialog and window without an emulator: what the dialog asks for, the window's cells
// and verdicts as runs come in, the runner's thread stopped by closing, and the file a result
// line names.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "AppFixture.h"
#include "app/TryAction.h"
#include "app/TryDialog.h"
#include "app/TryWindow.h"
#include "text/Errors.h"

using namespace tolvane;
using namespace tolvane::app;
using namespace tolvane::trial;

namespace {

// Each made-up run counts as having ended by itself, so the runs differ only in state, date and
// screen text.
TRunOutcome Outcome(TTryState state, TTryDate date, std::vector<std::string> screen) {
  TRunOutcome run;
  run.State = state;
  run.Date = date;
  run.End = TRunEnd::Ended;
  run.Screen = std::move(screen);
  return run;
}

}  // namespace

// Functions written in the tests take the place of the real runner, so the window's thread,
// signals and cells are exercised with known outcomes.
class TTryTest : public QObject {
  Q_OBJECT
 private slots:
  void DialogAsksForTheCommandLineDatesAndFiles() {
    TTryDialog dialog(nullptr, "C:\\DEMO\\DATE32.COM");
    QCOMPARE(dialog.EditCommand->text(), QString("C:\\DEMO\\DATE32.COM"));
    // With the dates left untouched, the request carries the default ones.
    QCOMPARE(dialog.Request().Dates, DefaultTryDates());
    // Outer and doubled blanks must vanish, while the comma in A,B must not split the argument;
    // only the dates and captures are lists separated by commas.
    dialog.EditCommand->setText("  C:\\DEMO\\LIST.EXE /Y  A,B ");
    dialog.EditDates->setText("2000-01-01, 2003-01-02");
    dialog.EditCaptures->setText("OUT.TXT, C:\\DATA\\LOG.TXT");
    dialog.CheckDriver->setChecked(false);
    const TTryRequest request = dialog.Request();
    QCOMPARE(request.Program, std::string("C:\\DEMO\\LIST.EXE"));
    QCOMPARE(request.Arguments, (std::vector<std::string>{"/Y", "A,B"}));
    QCOMPARE(request.Dates, (std::vector<TTryDate>{{2000, 1, 1}, {2003, 1, 2}}));
    QCOMPARE(request.Captures, (std::vector<std::string>{"OUT.TXT", "C:\\DATA\\LOG.TXT"}));
    QVERIFY(request.Compare);
    QVERIFY(!request.Driver);
    // February 2000 has 29 days, so the 30th must be refused, not rolled over into March.
    dialog.EditDates->setText("2000-02-30");
    QVERIFY_THROWS_EXCEPTION(TUserException, dialog.Request());
    dialog.EditCommand->setText(" ");
    QVERIFY_THROWS_EXCEPTION(TUserException, dialog.Request());
  }

  void WindowShowsEachDateBeforeAndAfterWithItsVerdict() {
    const std::vector<TTryDate> dates{{1999, 12, 31}, {2000, 1, 1}};
    // Dates make the columns, states the rows, and the verdict row comes last: two dates and two
    // states give 2 columns and 3 rows.
    TTryWindow window(nullptr, "DATE32.COM in C:\\DEMO", dates, {TTryState::Before, TTryState::After}, 20);
    QCOMPARE(window.Grid->columnCount(), 2);
    QCOMPARE(window.Grid->rowCount(), 3);  // before, after, verdict
    const std::vector<TRunOutcome> runs{Outcome(TTryState::Before, dates[0], {"DATE32 31/12/99"}),
                                        Outcome(TTryState::Before, dates[1], {"DATE32 01/01/:0"}),
                                        Outcome(TTryState::After, dates[0], {"DATE32 31/12/99"}),
                                        Outcome(TTryState::After, dates[1], {"DATE32 01/01/00"})};
    // The spy is connected before Start, so the signal can't be missed however quickly the runs
    // end.
    QSignalSpy finished(&window, &TTryWindow::finished_runs);
    // The runner reports each run through done as it comes in and returns them all at the end. It
    // never polls stop here, as nothing closes the window early.
    window.Start([&runs](const std::function<bool()>&, const std::function<void(const TRunOutcome&)>& done) {
      for (const TRunOutcome& run : runs) done(run);
      return runs;
    });
    QVERIFY(finished.wait(10000));
    // Row 0 is the run before the fix, column 1 the year 2000. A year counted as 100 has the tens
    // digit 10, and '0' + 10 is the character ':', hence :0 in place of 00.
    QCOMPARE(window.Grid->item(0, 1)->text(), QString("DATE32 01/01/:0"));
    QVERIFY(window.Grid->item(0, 1)->toolTip().contains("\":0\""));
    QCOMPARE(window.Grid->item(1, 1)->text(), QString("DATE32 01/01/00"));
    QVERIFY(window.Grid->item(2, 0)->text().startsWith("right: "));
    QVERIFY(window.Grid->item(2, 1)->text().startsWith("right: "));
    QVERIFY(window.LabelStatus->text().startsWith("Right"));
  }

  void ClosingTheWindowStopsTheRuns() {
    // Declared outside the window's block so that it outlives the runner's thread, which writes
    // it; atomic because the test's own thread reads it.
    std::atomic<bool> sawStop{false};
    {
      TTryWindow window(nullptr, "HANG.COM", {{2000, 1, 1}}, {TTryState::AsIs}, 20);
      // This runner ends only when told to stop, so the test would hang if the window's end did
      // not raise the stop.
      window.Start([&sawStop](const std::function<bool()>& stop, const std::function<void(const TRunOutcome&)>&) {
        while (!stop()) std::this_thread::yield();
        sawStop = true;
        return std::vector<TRunOutcome>{};
      });
    }  // the window's end stops the runner and waits for it
    // Sure to be true only if the window's end waited for the thread; a mere request to stop could
    // leave it false here.
    QVERIFY(sawStop.load());
  }

  void ResultLinesNameTheirFiles() {
    // The instance number in front and everything from the comma on are left out of the name.
    QCOMPARE(FileOfPaneLine("   3 C:\\DEMO\\DATE32.COM,290 B4 2A"), std::optional<std::string>("C:\\DEMO\\DATE32.COM"));
    // A backup line names two files; the first one, the program itself, is wanted.
    QCOMPARE(FileOfPaneLine("Backup file \"C:\\DEMO\\X.EXE\" to \"C:\\DEMO\\X._2X\""),
             std::optional<std::string>("C:\\DEMO\\X.EXE"));
    // The closing summary also begins with a number but names no file, so a leading number alone
    // must not be enough.
    QCOMPARE(FileOfPaneLine("7 File(s) Searched 5 instance(s) found in 5 File(s)"), std::nullopt);
  }
};

TOLVANE_APP_TEST(TTryTest)
#include "TryTest.moc"
