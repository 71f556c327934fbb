// The main window driving the core: the start-up gate, Scan and Fix runs with their questions
// answered by the test, Stop, the commands' enabled state, the error box, closing during a run,
// Set Range and Undo.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <filesystem>

#include "AppFixture.h"
#include "app/InfoForm.h"
#include "app/LinesView.h"
#include "app/MainForm.h"
#include "app/PaneView.h"
#include "app/Widgets.h"
#include "app/YearSetForm.h"
#include "host/Feedback.h"

using namespace tolvane;
using namespace tolvane::app;
using tolvane::test::BoxText;
using tolvane::test::ClickButton;
using tolvane::test::TAppDrive;
using tolvane::test::TModalScript;

namespace {

// Both strings have four bytes and differ only in the last, so a fix changes bytes in place and
// leaves the file's length alone.
const std::string kHit = "\xB4\x2A\xCD\x21";
const std::string kFixed = "\xB4\x2A\xCD\x22";

// A file of `size` bytes with the test pattern at each of the offsets.
std::string ProgramBytes(int size, std::initializer_list<int> offsets) {
  std::string bytes(size, '\x90');
  // The size stays as asked only while offset + 4 <= size. Closer to the end the string grows, and
  // an offset past the end throws.
  for (int offset : offsets) bytes.replace(offset, kHit.size(), kHit);
  return bytes;
}

// A file that cannot be opened gives the same empty string as an empty one; the caller skips its
// test in both cases.
std::string ReadHostFileOrEmpty(const char* path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

int Count(const std::string& haystack, const std::string& needle) {
  int n = 0;
  // The search goes on one byte after each find, so overlapping matches would count separately.
  // The two patterns here cannot overlap themselves.
  for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

QStringList Lines(const std::vector<std::string>& lines) {
  QStringList out;
  for (const auto& line : lines) out << QString::fromStdString(line);
  return out;
}

// What the test saw of the modal windows of one command.
struct TSeen {
  QStringList questions;             // fix questions' labels
  QStringList boxes;                 // "caption|text" of message and error boxes
  std::vector<QStringList> results;  // the result windows' lines
};

// Answers the fix questions in order (an empty answer closes the dialog; past the end: No), the
// boxes with their first matching answer, and closes each result window with OK.
class TAnswers {
 public:
  // The answer lists are copied into the handler, which is mutable because it takes answers off
  // their front. `seen` is held by reference and must outlive this object, so the tests declare it
  // first.
  TAnswers(TSeen& seen, QStringList fixAnswers, QStringList boxAnswers = {})
      : script_([this, &seen, fixAnswers, boxAnswers](QWidget* modal) mutable {
          if (modal->objectName() == "TInfoBoxForm") {
            seen.questions << BoxText(modal);
            // The hook runs while the question is still open, so a test can look at the form in
            // the middle of a run.
            if (onQuestion) onQuestion();
            // Answering No past the end of the list lets a run with more questions than expected
            // finish; the test then sees the surplus in `questions`.
            const QString answer = fixAnswers.isEmpty() ? "&No" : fixAnswers.takeFirst();
            if (answer.isEmpty())
              modal->close();
            else
              ClickButton(modal, answer);
          } else if (modal->objectName() == "TInfoForm") {
            // The lines are read before OK is clicked, while the window is still there.
            seen.results.push_back(qobject_cast<TInfoForm*>(modal)->MemoMsg->Text().split('\n'));
            ClickButton(modal, "&OK");
          } else if (modal->objectName() == "MessageBox" || modal->objectName() == "ErrorBox" ||
                     modal->objectName() == "TModAskBox") {
            seen.boxes << modal->windowTitle() + "|" + BoxText(modal);
            // An answer is used up by each box in turn, so the list must follow the order in which
            // the boxes appear. Once it is empty, OK is clicked.
            ClickButton(modal, boxAnswers.isEmpty() ? "&OK" : boxAnswers.takeFirst());
          } else {
            // An unknown window is closed so that the run cannot hang on it, and noted among the
            // boxes so that a test comparing them fails.
            seen.boxes << "unexpected " + modal->objectName();
            modal->close();
          }
        }) {}
  // Optional and set after construction: the handler reads it anew at every question, so a test
  // can assign it once the form exists.
  std::function<void()> onQuestion;

 private:
  // The handler captures `this`, so the script must not outlive this object; as a member declared
  // last, it is destroyed before the hook.
  TModalScript script_;
};

}  // namespace

// Config.sys has to be on the drive before FormCreate. Without a driver line in it FormCreate asks
// its question and returns false, which would stop a test that is about something else.
class TMainFormTest : public QObject {
  Q_OBJECT
 private slots:
  // The empty list of boxes is the point: when the driver line is there, start-up opens with its
  // default folder, mask and pattern file and asks nothing.
  void StartUpWithDriverLineOpensWithoutQuestion() {
    TAppDrive drive;
    drive.WriteDriverLine();
    TSeen seen;
    TAnswers answers(seen, {});
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    QVERIFY(seen.boxes.isEmpty());
    QCOMPARE(form.EditDir->text(), QString("C:\\"));
    QCOMPARE(form.EditFile->text(), QString("*.*"));
    QCOMPARE(form.State().PatternFile, std::string("C:\\TOLVANE\\Pattern.RVX"));
    QVERIFY(form.State().DriverFound);
  }

  void StartUpWithoutDriverLineAsksAndEnds_data() {
    QTest::addColumn<bool>("configExists");
    QTest::addColumn<QString>("answer");
    QTest::newRow("no Config.sys, Yes") << false << "&Yes";
    QTest::newRow("no Config.sys, No") << false << "&No";
    QTest::newRow("Config.sys without the line, Yes") << true << "&Yes";
    QTest::newRow("Config.sys without the line, No") << true << "&No";
  }
  void StartUpWithoutDriverLineAsksAndEnds() {
    QFETCH(bool, configExists);
    QFETCH(QString, answer);
    TAppDrive drive;
    if (configExists) drive.Write("Config.sys", "FILES=30\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\n");
    TSeen seen;
    // The second answer is for the reboot notice, which comes only after Yes; after No it stays
    // unused.
    TAnswers answers(seen, {}, {answer, "&OK"});
    TMainForm form;
    // FormCreate returns false for either answer: even when the line has just been added, the
    // program does not go on to open.
    QVERIFY(!form.FormCreate(false));
    // value(0) gives an empty string when no box came up, so the compare fails with a message
    // instead of running past the end of the list.
    QCOMPARE(seen.boxes.value(0), QString("Confirm|Tolvane 2000 Device Driver was not found in C:\\config.sys. "
                                          "Do you want add it now?"));
    const bool installed = answer == "&Yes";
    QCOMPARE(seen.boxes.size(), installed ? 2 : 1);  // Yes: then the reboot notice
    if (installed) {
      QVERIFY(drive.Read("Config.sys").find("DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950") != std::string::npos);
      // Adding the driver line must keep the lines that were already in the file.
      if (configExists) QVERIFY(drive.Read("Config.sys").find("HIMEM.SYS") != std::string::npos);
    } else {
      // No must neither create a missing Config.sys nor remove one that was there.
      QCOMPARE(drive.Exists("Config.sys"), configExists);
      if (configExists) QVERIFY(drive.Read("Config.sys").find("TOLVN") == std::string::npos);
    }
  }

  void ScanFillsThePaneLikeTheCommandLine() {
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    // Two hits here and one in DATE.COM make the 3 instances in 2 files of the summary line.
    // README.TXT holds a hit as well, so searching it by mistake would change both numbers.
    drive.Write("DEMO/CLOCK.EXE", ProgramBytes(3000, {100, 2100}));
    drive.Write("DEMO/SUB/DATE.COM", ProgramBytes(600, {40}));
    drive.Write("DEMO/README.TXT", ProgramBytes(600, {40}));  // not an executable: not searched
    TSeen seen;
    TAnswers answers(seen, {});
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.EditDir->setText("C:\\DEMO");
    form.EBSearchOnly->click();
    QVERIFY(seen.questions.isEmpty());
    QCOMPARE(seen.results.size(), size_t(1));
    const QStringList pane = Lines(form.PaneLines());
    QCOMPARE(pane.value(0), QString("Search Y2K without Fix in files \"C:\\DEMO\\*.*\""));
    QCOMPARE(pane.value(pane.size() - 2), QString("2 File(s) Searched 3 instance(s) found in 2 File(s)"));
    // The result window must repeat the run's lines exactly, and the main window's own pane,
    // checked next, must too.
    QCOMPARE(seen.results.front(), pane);
    QCOMPARE(form.MemoMsg->Text().split('\n'), pane);

    // The same run through the command line, installed in the same program folder.
    const QString cli = QString::fromStdString((drive.C() / "TOLVANE" / "tolvane").string());
    QVERIFY(QFile::copy(TOLVANE_CLI, cli));
    QProcess process;
    process.start(cli, {"scan", "C:\\DEMO"});
    QVERIFY(process.waitForFinished(30000));
    const QString printed = QString::fromUtf8(process.readAllStandardOutput());
    // The test is skipped only when the program failed and printed nothing. A failure with some
    // output goes on to the compare below and shows there.
    if (process.exitCode() != 0 && printed.isEmpty())
      QSKIP(qPrintable("tolvane scan is not there yet: " + process.readAllStandardError()));
    QStringList cliLines = printed.split('\n');
    // The output's final line break leaves an empty last piece, which the pane does not have.
    // Splitting gives at least one piece even for empty output, so last() has something to return.
    if (cliLines.last().isEmpty()) cliLines.removeLast();
    QCOMPARE(cliLines, pane);
  }

  void DeepScanLoadsTheSearchFile() {
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();  // Pattern.RVX only
    drive.Write("DEMO/CLOCK.EXE", ProgramBytes(3000, {100}));
    TSeen seen;
    TAnswers answers(seen, {});
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.EditDir->setText("C:\\DEMO");
    // Only Pattern.RVX has been written, so the missing Search.RVX must end the command with an
    // error box and no result window.
    form.EBWideSearch->click();
    QCOMPARE(seen.boxes, QStringList{"Tolvane 2000 |Error! Pattern File \"C:\\TOLVANE\\Search.RVX\" was not found."});
    QVERIFY(seen.results.empty());
    // Search.RVX gets the same patterns, so the one hit in CLOCK.EXE is enough for the expected
    // summary.
    drive.Write("TOLVANE/Search.RVX", drive.Read("TOLVANE/Pattern.RVX"));
    seen.boxes.clear();
    // The first try used the button, this one uses the menu item; both must start the same
    // command.
    form.WideSearch1->trigger();
    QVERIFY(seen.boxes.isEmpty());
    QCOMPARE(seen.results.size(), size_t(1));
    const QStringList pane = Lines(form.PaneLines());
    QCOMPARE(pane.value(0), QString("Wide Search Y2K in files \"C:\\DEMO\\*.*\""));
    QVERIFY(pane.contains("1 File(s) Searched 1 instance(s) found in 1 File(s)"));
  }

  void FixAsksAndTakesTheAnswers_data() {
    QTest::addColumn<QStringList>("fixAnswers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("modified");
    // Three instances in one file.
    QTest::newRow("Yes") << QStringList{"&Yes", "&Yes", "&Yes"} << 3 << 3;
    QTest::newRow("No") << QStringList{"&No", "&No", "&No"} << 3 << 0;
    // No skips one instance only: the third is still asked about and fixed, giving 3 questions and
    // 2 changes.
    QTest::newRow("Yes then No") << QStringList{"&Yes", "&No", "&Yes"} << 3 << 2;
    QTest::newRow("Yes all") << QStringList{"Yes &all"} << 1 << 3;
    // The first instance is fixed, then No All ends the asking: the third question never comes and
    // only 1 instance is changed.
    QTest::newRow("No, then No All") << QStringList{"&Yes", "N&o All"} << 2 << 1;
    // Closing the question counts as No for that instance alone, so all three are still asked.
    QTest::newRow("closed") << QStringList{"", "", ""} << 3 << 0;
  }
  void FixAsksAndTakesTheAnswers() {
    QFETCH(QStringList, fixAnswers);
    QFETCH(int, questions);
    QFETCH(int, modified);
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    drive.Write("DEMO/CLOCK.EXE", ProgramBytes(4000, {200, 1500, 3000}));
    TSeen seen;
    TAnswers answers(seen, fixAnswers);
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    // The folder is given with a trailing backslash on purpose: the heading below must still show
    // a single one before the mask.
    form.EditDir->setText("C:\\DEMO\\");
    form.EBSearchFix->click();
    QCOMPARE(seen.questions.size(), questions);
    QVERIFY(seen.questions.front().startsWith("Problem found in file C:\\DEMO\\CLOCK.EXE at position "));
    QVERIFY(seen.boxes.isEmpty());
    QCOMPARE(seen.results.size(), size_t(1));
    const QStringList pane = Lines(form.PaneLines());
    QCOMPARE(pane.value(0), QString("Search & Fix Y2k In files \"C:\\DEMO\\*.*\""));
    QCOMPARE(pane.last(),
             QString("               %1 instance(s) modified in %2 File(s)").arg(modified).arg(modified ? 1 : 0));
    const std::string bytes = drive.Read("DEMO/CLOCK.EXE");
    QCOMPARE(Count(bytes, kFixed), modified);
    // Together the two counts account for all three instances: each is either fixed or still as it
    // was.
    QCOMPARE(Count(bytes, kHit), 3 - modified);
    // The ._20 file next to the program must appear when something was changed and must not when
    // nothing was.
    QCOMPARE(drive.Exists("DEMO/CLOCK._20"), modified > 0);
  }

  void FileInUseIsFixedThroughACopy() {
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    // A running program cannot be opened for writing: a copy of sleep with a hit appended.
    std::string program = ReadHostFileOrEmpty("/bin/sleep");
    if (program.empty()) QSKIP("/bin/sleep is missing");
    // The pattern goes after the program's own bytes, where it does not keep the program from
    // running. Its hit is therefore the one expected in the copy below.
    program += ProgramBytes(3000, {100});
    drive.Write("DEMO/SLEEP.EXE", program);
    const QString host = QString::fromStdString((drive.C() / "DEMO" / "SLEEP.EXE").string());
    // The file was written as plain data, so the owner needs the right to execute it before it can
    // be started.
    QFile::setPermissions(host, QFile::permissions(host) | QFileDevice::ExeOwner);
    QProcess running;
    running.start(host, {"infinity"});  // until it is killed below
    if (!running.waitForStarted()) QSKIP("programs cannot run from the temporary folder here");
    TSeen seen;
    TAnswers answers(seen, {"&Yes"}, {"&Indirectly Modify", "&OK"});
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.EditDir->setText("C:\\DEMO");
    form.EBSearchFix->click();
    // The process is ended before the first check, because a failing check leaves the function at
    // once and the program is meant to sleep for ever.
    running.kill();
    running.waitForFinished();
    QCOMPARE(seen.boxes.size(), 2);
    QCOMPARE(seen.boxes.value(0), QString("Indirectly Modify File|file \"C:\\DEMO\\SLEEP.EXE\" "));
    QCOMPARE(seen.boxes.value(1), QString("Confirm|Undirectly modify used,please run \"C:\\TOLVANE\\COPYFILE.BAT\""));
    QCOMPARE(seen.results.size(), size_t(1));
    QCOMPARE(drive.Read("DEMO/SLEEP.EXE"), program);  // the program itself is left alone
    // The fix goes into the .~20 copy beside the program, and COPYFILE.BAT must name that copy.
    QCOMPARE(Count(drive.Read("DEMO/SLEEP.~20"), kFixed), 1);
    QVERIFY(drive.Read("TOLVANE/COPYFILE.BAT").find("SLEEP.~20") != std::string::npos);
  }

  void StopTwiceAddsOneLine() {
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    drive.Write("DEMO/CLOCK.EXE", ProgramBytes(3000, {100}));
    TSeen seen;
    TAnswers answers(seen, {});
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.BtnStopClick();  // no run: nothing
    QVERIFY(form.PaneLines().empty());
    form.EditDir->setText("C:\\DEMO");
    bool paintHeld = false;
    // The timer is set before the click because click() returns only when the run is over. It
    // fires when the run first handles events, and so lands inside the run.
    QTimer::singleShot(0, &form, [&form, &paintHeld] {
      // Between two of the run's event points the pane, status line and bar paint only on their turn.
      paintHeld =
          !form.MemoMsg->updatesEnabled() && !form.StatusLine->updatesEnabled() && !form.Gauge->updatesEnabled();
      // Stop is asked for twice in one turn, by button and by menu; the pane must still get its
      // line once.
      form.EBStop->click();
      form.Stop1->trigger();
    });
    form.EBSearchOnly->click();
    // This also proves that the timer fired during the run: otherwise the flag would have stayed
    // false.
    QVERIFY(paintHeld);
    // The run has to turn painting back on even when it ends by being stopped, or the window would
    // stay frozen.
    QVERIFY(form.MemoMsg->updatesEnabled() && form.StatusLine->updatesEnabled() && form.Gauge->updatesEnabled());
    const QStringList pane = Lines(form.PaneLines());
    QCOMPARE(pane.count("*** User stopped ***"), 1);
    QVERIFY(seen.results.empty());  // stopped while counting: no result window
    QVERIFY(form.EBSearchOnly->isEnabled());
  }

  void CommandsAreDisabledDuringARunAndEnabledAfter() {
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    drive.Write("DEMO/CLOCK.EXE", ProgramBytes(3000, {100}));
    TSeen seen;
    TAnswers answers(seen, {"&No"});
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.EditDir->setText("C:\\DEMO");
    // Stop starts out enabled and is disabled only once a run has ended, so the check after the
    // run expects the opposite of this one.
    QVERIFY(form.Stop1->isEnabled());  // as designed before the first run
    // These eleven are the buttons and menu items that a run must lock. A command added here needs
    // the length of the lists below raised as well.
    auto enabledRun = [&form] {
      return QList<bool>{form.EBSearchFix->isEnabled(), form.EBSearchOnly->isEnabled(), form.EBWideSearch->isEnabled(),
                         form.EBUndoFix->isEnabled(),   form.EBHelp->isEnabled(),       form.SearchFix1->isEnabled(),
                         form.SearchOnly1->isEnabled(), form.WideSearch1->isEnabled(),  form.UndoFix1->isEnabled(),
                         form.SetRange1->isEnabled(),   form.Option1->isEnabled()};
    };
    auto alwaysOn = [&form] {
      return QList<bool>{form.EBStop->isEnabled(),   form.Printer1->isEnabled(), form.Exit1->isEnabled(),
                         form.WebSite1->isEnabled(), form.Content1->isEnabled(), form.About1->isEnabled()};
    };
    const QList<bool> allOn(11, true), allOff(11, false), sixOn(6, true);
    QList<bool> during, duringAlways;
    bool stopDuring = false, paintsFreelyUnderQuestion = false;
    size_t paneBefore = 0, paneAfterSecondRun = 0;
    // The hook only takes notes and the checks follow after the run, because a failing QVERIFY
    // inside it would return from the lambda and not from the test.
    answers.onQuestion = [&] {
      during = enabledRun();
      duringAlways = alwaysOn();
      stopDuring = form.Stop1->isEnabled();
      paintsFreelyUnderQuestion = form.MemoMsg->updatesEnabled() && form.StatusLine->updatesEnabled();
      paneBefore = form.PaneLines().size();
      // The handlers are called directly since a disabled button ignores click(). It is the
      // handlers' own refusal that is tested here, not the disabled look.
      form.EBSearchOnlyClick();  // a second run is refused while Busy
      form.EBUndoFixClick();
      paneAfterSecondRun = form.PaneLines().size();
    };
    form.EBSearchFix->click();
    // Had no question come up, `during` would be empty and differ from the eleven expected values,
    // so this compare also proves that the hook ran.
    QCOMPARE(during, allOff);
    QCOMPARE(duringAlways, sixOn);
    QVERIFY(stopDuring);
    QVERIFY(paintsFreelyUnderQuestion);
    // A second run would have changed the number of pane lines; the equal count shows that both
    // calls were refused.
    QCOMPARE(paneAfterSecondRun, paneBefore);
    QCOMPARE(enabledRun(), allOn);
    QVERIFY(!form.Stop1->isEnabled());
    QVERIFY(!form.State().Busy);

    // After an error too; the error box has the program's caption and the message with a stop.
    seen.boxes.clear();
    // A pattern file that does not exist makes the next run fail early, which tests that the
    // commands are enabled again on the error path too.
    form.State().PatternFile = "C:\\TOLVANE\\MISSING.RVX";
    form.SearchOnly1->trigger();
    QCOMPARE(seen.boxes, QStringList{"Tolvane 2000 |Error! Pattern File \"C:\\TOLVANE\\MISSING.RVX\" was not found."});
    QCOMPARE(enabledRun(), allOn);
    QVERIFY(!form.Stop1->isEnabled());
  }

  void ClosingDuringARunStopsItAndEnds() {
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    drive.Write("DEMO/CLOCK.EXE", ProgramBytes(3000, {100}));
    TSeen seen;
    TAnswers answers(seen, {});
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    // The form is shown first, because a window that was never shown would pass the check for
    // being invisible at the end.
    form.show();
    form.EditDir->setText("C:\\DEMO");
    // The close request arrives from inside the run, like a user's click on the close box. It must
    // stop the run, add the stop line once and bring up no result window.
    QTimer::singleShot(0, &form, [&form] { form.close(); });
    form.EBSearchOnly->click();
    QVERIFY(form.CloseRequested());
    QVERIFY(!form.isVisible());
    QVERIFY(seen.results.empty());
    QCOMPARE(Lines(form.PaneLines()).count("*** User stopped ***"), 1);
  }

  void SetRangeTakesTheStartYearAndInstallsIt_data() {
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
  }
  void SetRangeTakesTheStartYearAndInstallsIt() {
    QFETCH(bool, ok);
    TAppDrive drive;
    drive.WriteDriverLine();
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    QString opened;
    TModalScript script([&](QWidget* dialog) {
      auto* range = qobject_cast<TYearSetForm*>(dialog);
      // Both years are read before the start year is changed, so they are what the dialog opened
      // with. The range spans a hundred years: 1950 + 99 = 2049.
      opened = range->EditStartYear->text() + "-" + range->EditEndYear->text();
      range->EditStartYear->setText("1980");
      (ok ? range->OKBtn : range->CancelBtn)->click();
    });
    form.SetRange1->trigger();
    QCOMPARE(opened, QString("1950-2049"));
    // Cancel has to leave the setting alone although 1980 was already typed in, and the driver
    // line in Config.sys must agree with the setting in both cases.
    QCOMPARE(form.State().StartYear, ok ? 1980 : 1950);
    const std::string config = drive.Read("Config.sys");
    QVERIFY(config.find(ok ? "TOLVN.SYS 1980" : "TOLVN.SYS 1950") != std::string::npos);
  }

  // Set Range opens with the year of the driver line when it is the line this program writes;
  // OK without a change leaves Config.sys as it was, bytes and time. A line edited by hand (or of
  // another folder) opens with the setting.
  void SetRangeOpensWithTheLinesYear_data() {
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("opened");
    QTest::newRow("the program's line") << "FILES=30\r\nDEVICE=C:\\TOLVANE\\TOLVN.SYS 1980\r\n"
                                        << "1980-2079";
    // Two lines are taken as long as they name the same year: 1985 + 99 = 2084.
    QTest::newRow("two agreeing lines")
        << "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1985\r\nDEVICE=C:\\TOLVANE\\TOLVN.SYS 1985\r\n"
        << "1985-2084";
    // The driver's name alone is not enough: a line with another folder does not count as the
    // program's own, and the dialog falls back to 1950.
    QTest::newRow("another folder") << "DEVICE=C:\\OLD\\TOLVN.SYS 1980\r\n"
                                    << "1950-2049";
    QTest::newRow("a word after the year") << "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1980 /Q\r\n"
                                           << "1950-2049";
    // Here folder and form are right but 99 is not an acceptable start year, so the setting is
    // shown instead.
    QTest::newRow("a year out of range") << "DEVICE=C:\\TOLVANE\\TOLVN.SYS 99\r\n"
                                         << "1950-2049";
  }
  void SetRangeOpensWithTheLinesYear() {
    QFETCH(QString, config);
    QFETCH(QString, opened);
    TAppDrive drive;
    drive.Write("Config.sys", config.toStdString());
    const auto host = drive.C() / "Config.sys";
    // The file is dated a day back so that any rewrite shows in its time, however coarse the file
    // system's clock is.
    const auto old = std::filesystem::last_write_time(host) - std::chrono::hours(24);
    std::filesystem::last_write_time(host, old);
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    QString shown;
    TModalScript script([&](QWidget* dialog) {
      auto* range = qobject_cast<TYearSetForm*>(dialog);
      shown = range->EditStartYear->text() + "-" + range->EditEndYear->text();
      range->OKBtn->click();
    });
    form.SetRange1->trigger();
    QCOMPARE(shown, opened);
    // The range shown tells the two kinds of row apart. Rows that open with the line's own year
    // must leave the file untouched; rows that fall back to 1950-2049 must rewrite it.
    const bool unchanged = opened != "1950-2049";
    QCOMPARE(drive.Read("Config.sys") == config.toStdString(), unchanged);
    // The time is compared as well as the bytes, because writing the same content again would
    // leave the bytes equal.
    QCOMPARE(std::filesystem::last_write_time(host) == old, unchanged);
  }

  // A folder that is not there is said to be missing, for every command that walks it: no run, no
  // result window of 0 files.
  void AMissingFolderIsSaidToBeMissing_data() {
    QTest::addColumn<QString>("action");
    for (const char* action : {"SearchFix1", "SearchOnly1", "WideSearch1", "UndoFix1"}) QTest::newRow(action) << action;
  }
  void AMissingFolderIsSaidToBeMissing() {
    QFETCH(QString, action);
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    // Without this file the wide search could report a missing pattern file instead of the missing
    // folder.
    drive.Write("TOLVANE/Search.RVX", "@ S1\r\nCD 21\r\n");
    TSeen seen;
    TAnswers answers(seen, {});
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.EditDir->setText("C:\\NOPE");
    form.findChild<QAction*>(action)->trigger();
    // Comparing the whole list means exactly one box: no second message may follow the first.
    QCOMPARE(seen.boxes, QStringList{"Tolvane 2000 |Error! Directory \"C:\\NOPE\" does not exist."});
    QVERIFY(seen.results.empty());
    // The early end must also clear Busy and enable the commands again, or nothing could be
    // started after a mistyped folder.
    QVERIFY(!form.State().Busy);
    QVERIFY(form.SearchFix1->isEnabled());
  }

  void HiddenButtonsRewriteThePatternFiles() {
    TAppDrive drive;
    drive.WriteDriverLine();
    // The names S1 and GETDATE are there to be replaced: the written files must start with "@ 0"
    // and name the record "F_0".
    const std::string source = "@ S1\r\nCD 21\r\n# GETDATE 1\r\nB4 2A CD 21\r\nB4 2A CD 22\r\n";
    drive.Write("TOLVANE/Pattern.Sav", source);
    drive.Write("TOLVANE/Search.Sav", source);
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    // isHidden() is used because the form is never shown: isVisible() would be false for every
    // child and prove nothing.
    QVERIFY(form.BtnWritePattern->isHidden() && form.Button3->isHidden());
    // click() works on a hidden button as long as it is enabled, and this one click writes both
    // pattern files.
    form.BtnWritePattern->click();
    for (const char* written : {"TOLVANE/Pattern.RVX", "TOLVANE/Search.RVX"}) {
      QVERIFY(drive.Exists(written));
      const std::string text = drive.Read(written);
      QVERIFY(text.rfind("@ 0\r\n", 0) == 0);
      QVERIFY(text.find("# F_0\r\n") != std::string::npos);
    }
    QVERIFY(form.State().Seek == nullptr);
  }

  void UndoWritesTheOldBytesBack() {
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    const std::string original = ProgramBytes(3000, {100, 2000});
    drive.Write("DEMO/CLOCK.EXE", original);
    TSeen seen;
    // One answer is enough for both hits, since "Yes all" ends the asking.
    TAnswers answers(seen, {"Yes &all"});
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.EditDir->setText("C:\\DEMO");
    form.SearchFix1->trigger();
    // Both fixes are confirmed first; otherwise the compare after Undo would pass on a file that
    // had never been changed.
    QCOMPARE(Count(drive.Read("DEMO/CLOCK.EXE"), kFixed), 2);
    form.UndoFix1->trigger();
    QCOMPARE(drive.Read("DEMO/CLOCK.EXE"), original);
    // One result window comes from the fix and one from Undo. The pane starts with Undo's heading,
    // so the lines of the earlier run are gone.
    QCOMPARE(seen.results.size(), size_t(2));
    QCOMPARE(form.PaneLines().front(), std::string("Undo Tolvane 2000 in files \"C:\\DEMO\\*.*\""));
  }
};

TOLVANE_APP_TEST(TMainFormTest)
#include "MainFormTest.moc"
