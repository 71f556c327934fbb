// SIGTERM and SIGHUP close the main window as the user would: idle, it closes; during a run, the
// run stops at its next event point and the window closes once the run is over.
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <csignal>

#include "AppFixture.h"
#include "app/MainForm.h"
#include "app/StopSignals.h"
#include "app/Widgets.h"

using namespace tolvane::app;
using tolvane::test::TAppDrive;
using tolvane::test::TModalScript;

namespace {

// Until the condition holds, for at most a generous while.
template <typename Condition>
bool EventsUntil(Condition condition) {
  const QDeadlineTimer deadline(60000);
  while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

void AddSignals() {
  QTest::addColumn<int>("signal");
  QTest::newRow("TERM") << SIGTERM;
  QTest::newRow("HUP") << SIGHUP;
}

}  // namespace

class TStopSignalsTest : public QObject {
  Q_OBJECT
 private slots:
  void IdleTheWindowCloses_data() { AddSignals(); }
  void IdleTheWindowCloses() {
    QFETCH(int, signal);
    TAppDrive drive;
    drive.WriteDriverLine();
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    const TStopSignals stops(form);
    form.show();
    std::raise(signal);
    QVERIFY(EventsUntil([&form] { return !form.isVisible(); }));
  }

  void DuringARunTheRunStopsAndTheWindowClosesAfterIt_data() { AddSignals(); }
  void DuringARunTheRunStopsAndTheWindowClosesAfterIt() {
    QFETCH(int, signal);
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    drive.Write("DEMO/A.EXE", std::string(3000, '\x90'));
    drive.Write("DEMO/B.EXE", std::string(3000, '\x90'));
    QStringList unexpected;
    TModalScript closer([&unexpected](QWidget* modal) {
      unexpected << modal->objectName();
      modal->close();
    });
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    const TStopSignals stops(form);
    form.show();
    form.EditDir->setText("C:\\DEMO");
    // At the run's first event point: the signal, then events until the window has taken it.
    bool taken = false;
    QTimer::singleShot(0, &form, [&form, &taken, signal] {
      std::raise(signal);
      taken = EventsUntil([&form] { return form.CloseRequested(); });
    });
    form.EBSearchOnly->click();
    QVERIFY(taken);
    QVERIFY(!form.isVisible());
    QVERIFY(!form.State().Busy);
    QCOMPARE(unexpected, QStringList{});  // no result window
    int stopped = 0;
    for (const std::string& line : form.PaneLines()) stopped += line == "*** User stopped ***";
    QCOMPARE(stopped, 1);
  }

  // A box open when the signal comes is closed as Cancel (No at the fix question): nothing is
  // fixed by an answer after the signal, and the run ends.
  void ABoxOpenAtTheSignalClosesAsCancelAndTheRunEnds_data() { AddSignals(); }
  void ABoxOpenAtTheSignalClosesAsCancelAndTheRunEnds() {
    QFETCH(int, signal);
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    const std::string bytes = std::string(64, '\x90') + "\xB4\x2A\xCD\x21" + std::string(64, '\x90');
    drive.Write("DEMO/A.EXE", bytes);
    drive.Write("DEMO/B.EXE", bytes);
    bool raised = false;
    int answeredAfter = 0;
    TModalScript script([&](QWidget* modal) {
      if (!raised) {
        raised = true;
        std::raise(signal);
        if (EventsUntil([modal] { return !modal->isVisible(); })) return;
      }
      ++answeredAfter;  // a box still open, or a new one, after the signal: Yes would fix
      tolvane::test::ClickButton(modal, "&Yes");
    });
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    const TStopSignals stops(form);
    form.show();
    form.EditDir->setText("C:\\DEMO");
    form.EBSearchFix->click();
    QVERIFY(EventsUntil([&form] { return !form.isVisible() && !form.State().Busy; }));
    QVERIFY(raised);
    QCOMPARE(answeredAfter, 0);
    QCOMPARE(drive.Read("DEMO/A.EXE"), bytes);
    QCOMPARE(drive.Read("DEMO/B.EXE"), bytes);
    int stopped = 0;
    for (const std::string& line : form.PaneLines()) stopped += line == "*** User stopped ***";
    QCOMPARE(stopped, 1);
  }

  void OnceGoneTheSignalsEndTheProgramAgain() {
    QWidget window;
    { const TStopSignals stops(window); }
    for (const int signal : {SIGTERM, SIGHUP}) {
      struct sigaction now {};
      sigaction(signal, nullptr, &now);
      QVERIFY(now.sa_handler == SIG_DFL);
    }
  }
};

TOLVANE_APP_TEST(TStopSignalsTest)

#include "StopSignalsTest.moc"
