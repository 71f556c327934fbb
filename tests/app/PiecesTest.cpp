// The smaller pieces of the window: splash, pickers over the drive table, help and web site,
// the About box, and the windows' captions and client sizes.
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include "AppFixture.h"
#include "app/AboutBox.h"
#include "app/HelpViewer.h"
#include "app/InfoBoxForm.h"
#include "app/InfoForm.h"
#include "app/MainForm.h"
#include "app/ModAskBox.h"
#include "app/OptionForm.h"
#include "app/PaneView.h"
#include "app/Pickers.h"
#include "app/SplashForm.h"
#include "app/Widgets.h"
#include "app/YearSetForm.h"

using namespace tolvane;
using namespace tolvane::app;
using tolvane::test::TAppDrive;
using tolvane::test::TModalScript;

// Constructs the program's windows on a temporary drive tree and checks what a user would see or
// change: sizes, captions, texts and the paths that land in the edit boxes. Tests that touch the
// drive declare a TAppDrive before their windows, so it is destroyed after them. Paths are written
// into the tree as host paths and expected back as DOS paths. A click that opens a modal dialog
// does not return until the dialog closes, so the answer, a TModalScript or a ChooseInDialog
// function, is set up before the click.
class TPiecesTest : public QObject {
  Q_OBJECT
 private slots:
  void SplashWithoutPictureIsFiveByFive() {
    TAppDrive drive;
    TSplashForm splash(nullptr);
    // With no splash.bmp on the drive the picture counts as 0 by 0, and what remains is the 5
    // pixels the form adds each way.
    QCOMPARE(splash.size(), QSize(5, 5));
    QCOMPARE(splash.Timer1.interval(), 2500);
    QVERIFY(!splash.Timer1.isActive());  // started by the caller
  }

  void SplashTakesThePictureOfTheHomeDirectory() {
    TAppDrive drive;
    QImage picture(120, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    // Saved before the form is constructed, because the size is checked straight after
    // construction: 120 + 5 = 125 wide, 40 + 5 = 45 high.
    QVERIFY(picture.save(QString::fromStdString((drive.C() / "TOLVANE" / "splash.bmp").string()), "BMP"));
    TSplashForm splash(nullptr);
    QCOMPARE(splash.size(), QSize(125, 45));
  }

  void SplashClosesOnKeyClickAndTimer_data() {
    QTest::addColumn<int>("how");
    // The number picks the branch in the test below, which Qt Test runs once for each row.
    QTest::newRow("key") << 0;
    QTest::newRow("click") << 1;
    QTest::newRow("timer") << 2;
  }
  void SplashClosesOnKeyClickAndTimer() {
    QFETCH(int, how);
    TAppDrive drive;
    TSplashForm splash(nullptr);
    if (how == 2) splash.Timer1.setInterval(10);  // the same timer, not 2.5 s in a test
    // A zero timer fires once exec() below runs its event loop, so the key or click reaches a
    // dialog that is already open. In the timer row it does nothing.
    QTimer::singleShot(0, &splash, [how, &splash] {
      if (how == 0) QTest::keyClick(&splash, Qt::Key_Space);
      if (how == 1) QTest::mouseClick(splash.Image, Qt::LeftButton);
    });
    splash.Timer1.start();
    // For the key and click rows the timer must not run, or it could close the dialog by itself
    // and hide an input that has no effect.
    if (how != 2) splash.Timer1.stop();
    QCOMPARE(splash.exec(), int(QDialog::Accepted));
  }

  void PickerPaths() {
    // The root keeps its backslash, since a bare C: means the current directory of that drive in
    // DOS; other directories lose a trailing one.
    QCOMPARE(PickerDirOf("C:\\"), std::string("C:\\"));
    QCOMPARE(PickerDirOf("C:\\DEMO\\"), std::string("C:\\DEMO"));
    QCOMPARE(PickerDirOf("C:\\DEMO"), std::string("C:\\DEMO"));
    // Unlike PickerDirOf, SplitPicked leaves the closing backslash on the directory, so directory
    // and name joined give the picked path again.
    QCOMPARE(SplitPicked("C:\\DEMO\\CLOCK.EXE").dir, std::string("C:\\DEMO\\"));
    QCOMPARE(SplitPicked("C:\\DEMO\\CLOCK.EXE").name, std::string("CLOCK.EXE"));
    QCOMPARE(SplitPicked("C:\\X.EXE").dir, std::string("C:\\"));
    // The DOS pattern *.* turns into a bare *, which also matches names without a dot. Other
    // patterns are followed by their lower-case form, for host file systems that tell case apart.
    QCOMPARE(QtFilter({{"All Files", {"*.*"}}, {"Executable Files", {"*.EXE", "*.COM"}}}),
             QString("All Files (*);;Executable Files (*.EXE *.exe *.COM *.com)"));
  }

  void ChosenHostPathsComeBackAsDosPaths() {
    TAppDrive drive;
    drive.Write("DEMO/SUB/DATE.COM", "12345678");
    QCOMPARE(DosPathOfChosen(QString::fromStdString((drive.C() / "DEMO" / "SUB" / "DATE.COM").string())),
             std::string("C:\\DEMO\\SUB\\DATE.COM"));
    QCOMPARE(DosPathOfChosen("/usr"), std::string("Z:\\usr"));  // outside C: through Z:
  }

  // The one test that shows the real dialog: it selects only once the dialog's file system model,
  // which lists folders on its own thread, has listed the folder it was moved to.
  void FilePickerSetsBothBoxes() {
    TAppDrive drive;
    // Without the driver line FormCreate puts up a question first and returns false when the
    // answer is No.
    drive.WriteDriverLine();
    drive.Write("DEMO/SUB/DATE.COM", "12345678");
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.EditDir->setText("C:\\DEMO\\");
    const QString sub = drive.HostPath("DEMO/SUB");
    QString title, startDir;
    bool listed = false;
    TModalScript script([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      title = dialog->windowTitle();
      startDir = dialog->directory().absolutePath();
      auto* model = dialog->findChild<QFileSystemModel*>();
      // qFail only records the failure and return only leaves this lambda, so each failing branch
      // also rejects the dialog; otherwise the click that opened it would go on waiting.
      if (!model) {
        QTest::qFail("the dialog has no file system model", __FILE__, __LINE__);
        dialog->reject();
        return;
      }
      // Connected before setDirectory, so that a quick listing is not missed. Comparing QFileInfo
      // objects lets two spellings of the same folder match.
      QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog,
                       [&](const QString& path) { listed = listed || QFileInfo(path) == QFileInfo(sub); });
      dialog->setDirectory(sub);
      // The row count covers a folder whose rows are already in the model without the signal
      // having been seen.
      if (!QTest::qWaitFor([&] { return listed || model->rowCount(model->index(sub)) > 0; }, 60000)) {
        QTest::qFail("the dialog never listed the folder", __FILE__, __LINE__);
        dialog->reject();
        return;
      }
      // Typed into the name box as a person would: selectFile() leaves a box that has the focus
      // alone, and whether it has the focus yet depends on the window system.
      auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (!nameBox) {
        QTest::qFail("the dialog has no name box", __FILE__, __LINE__);
        dialog->reject();
        return;
      }
      nameBox->setText("DATE.COM");
      // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
      // through the base still runs the file dialog's own version.
      static_cast<QDialog*>(dialog)->accept();
      // QFileDialog can refuse a name and stay open, so a dialog still visible here has to be
      // rejected to let the click return.
      if (dialog->isVisible()) {
        QTest::qFail("the dialog did not take the typed name", __FILE__, __LINE__);
        dialog->reject();
      }
    });
    form.SpeedButton1->click();
    QCOMPARE(script.handled, 1);
    QCOMPARE(title, QString("Define Files And Directories to Scan"));
    QCOMPARE(startDir, drive.HostPath("DEMO"));
    QCOMPARE(form.EditDir->text(), QString("C:\\DEMO\\SUB\\"));
    QCOMPARE(form.EditFile->text(), QString("DATE.COM"));
  }

  void DirectoryPickerSetsTheDirectoryOnly_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
  }
  void DirectoryPickerSetsTheDirectoryOnly() {
    QFETCH(bool, confirm);
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.Write("DEMO/SUB/DATE.COM", "12345678");
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.EditDir->setText("C:\\DEMO");
    form.EditFile->setText("*.EXE");
    QString startDir;
    bool directoriesOnly = false;
    // Stands in for running the dialog: it receives the dialog fully set up and returns the chosen
    // host path, or nullopt for Cancel.
    form.ChooseInDialog = [&](QFileDialog& dialog) -> std::optional<QString> {
      // Stored now and compared after the click, because a failing QCOMPARE leaves with a plain
      // return, which does not fit a lambda that returns a value.
      startDir = dialog.directory().absolutePath();
      directoriesOnly = dialog.fileMode() == QFileDialog::Directory && dialog.testOption(QFileDialog::ShowDirsOnly) &&
                        dialog.testOption(QFileDialog::ReadOnly);
      if (!confirm) return std::nullopt;
      return drive.HostPath("DEMO/SUB");
    };
    form.Button2->click();
    QCOMPARE(startDir, drive.HostPath("DEMO"));
    QVERIFY(directoriesOnly);
    // A picked directory comes back without a closing backslash, whereas the file picker leaves
    // one on the directory box.
    QCOMPARE(form.EditDir->text(), confirm ? QString("C:\\DEMO\\SUB") : QString("C:\\DEMO"));
    QCOMPARE(form.EditFile->text(), QString("*.EXE"));
  }

  void LogFilePickAcceptsANewNameAsItsDosPath_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
  }
  void LogFilePickAcceptsANewNameAsItsDosPath() {
    QFETCH(bool, confirm);
    TAppDrive drive;
    drive.Write("LOGS/OLD.LOG", "x");
    TOptionForm form(nullptr);
    // Both boxes start with a text of their own, so the cancelled row can show that it survives.
    form.EditRecFile->setText("C:\\LOGS\\OLD.LOG");
    form.EditSearch->setText("C:\\TOLVANE\\Search.RVX");
    struct TAsked {
      QString title, startDir;
      bool anyName;
    };
    std::vector<TAsked> asked;
    QString answer;  // a host path that does not exist yet
    // Captures answer by reference, so one function serves both buttons with the path assigned
    // just before each click.
    form.ChooseInDialog = [&](QFileDialog& dialog) -> std::optional<QString> {
      asked.push_back(
          {dialog.windowTitle(), dialog.directory().absolutePath(), dialog.fileMode() == QFileDialog::AnyFile});
      if (!confirm) return std::nullopt;
      return answer;
    };
    answer = drive.HostPath("LOGS") + "/NEW.LOG";
    form.SpeedButton3->click();  // the log-file pick
    answer = drive.HostPath("LOGS") + "/MINE.RVX";
    form.SpeedButton1->click();  // a pattern-file pick
    // Checked before asked[0] and asked[1] are read, as a missing dialog would leave the vector
    // too short.
    QCOMPARE(asked.size(), size_t(2));
    // Compared character for character, including the double blank and the one at the end.
    QCOMPARE(asked[0].title, QString("Please Create a file to save TOLVN  Procedure Record "));
    QCOMPARE(asked[0].startDir, drive.HostPath("LOGS"));
    QVERIFY(asked[0].anyName && asked[1].anyName);  // a file that does not exist yet is accepted
    QCOMPARE(form.EditRecFile->text(), confirm ? QString("C:\\LOGS\\NEW.LOG") : QString("C:\\LOGS\\OLD.LOG"));
    QCOMPARE(form.EditSearch->text(), confirm ? QString("C:\\LOGS\\MINE.RVX") : QString("C:\\TOLVANE\\Search.RVX"));
  }

  void HelpShowsTheHelpFileOrSaysItIsMissing() {
    TAppDrive drive;
    drive.WriteDriverLine();
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.Content1->trigger();
    auto* help = form.findChild<THelpViewer*>();
    QVERIFY(help && help->isVisible());
    // A missing file does not keep the viewer from opening; the message takes the place of the
    // page.
    QCOMPARE(help->Browser->toPlainText(), QString("Cannot find the TOLV2000.HLP file."));
    drive.Write("TOLVANE/TOLV2000.HLP", "<html><body><h1>Contents</h1><p>Scan reports.</p></body></html>");
    // The same viewer must now show the file written after it was first opened, so the file has to
    // be read again on each request.
    form.EBHelp->click();
    QVERIFY(help->Browser->toPlainText().startsWith("Contents"));
    // Emptied so that the text checked next can only come from the web site action.
    help->Browser->clear();
    form.WebSite1->trigger();  // the bundled manual
    QVERIFY(help->Browser->toPlainText().startsWith("Contents"));
  }

  void WindowsHaveTheirCaptionsAndClientSizes() {
    TAppDrive drive;
    TMainForm form;
    QCOMPARE(form.windowTitle(), QString("Tolvane 2000"));
    // FormCreate has not been called, so caption and client size must already be set by the
    // constructor.
    QCOMPARE(form.centralWidget()->size(), QSize(506, 342));
    // Declared before the windows array and therefore destroyed after it, which keeps the
    // reference held by the result window valid.
    const std::vector<std::string> noLines;  // the result window shows them without a copy
    struct TWindow {
      std::unique_ptr<QWidget> window;
      QString caption;
      QSize size;
    };
    TWindow windows[] = {
        {std::make_unique<TInfoForm>(nullptr, noLines, nullptr), "Information", {458, 322}},
        {std::make_unique<TOptionForm>(nullptr), "Configuration", {355, 200}},
        {std::make_unique<TYearSetForm>(nullptr), "Set Range", {283, 157}},
        {std::make_unique<TInfoBoxForm>(nullptr, "q"), "Infomation", {366, 148}},
        {std::make_unique<TModAskBox>(nullptr, "file \"A\" "), "Indirectly Modify File", {374, 242}},
        {std::make_unique<TAboutBox>(nullptr), "About", {304, 211}},
    };
    for (const TWindow& w : windows) {
      QCOMPARE(w.window->windowTitle(), w.caption);
      QCOMPARE(w.window->size(), w.size);
    }
  }

  void MainWindowControlsStandWhereDesigned() {
    TAppDrive drive;
    TMainForm form;
    const QWidget* client = form.centralWidget();
    // mapTo adds up the offsets of the parents in between, so controls nested in panels are
    // compared in the same client coordinates as the others.
    auto placed = [client](const QWidget* control) {
      return QRect(control->mapTo(client, QPoint(0, 0)), control->size());
    };
    // Each rectangle is x, y, width, height: the first button covers x 8 to 67 and the next starts
    // at 73.
    const std::pair<const QWidget*, QRect> controls[] = {
        {form.EBSearchFix, {8, 5, 60, 52}},     {form.EBSearchOnly, {73, 5, 60, 52}},
        {form.EBWideSearch, {137, 5, 60, 52}},  {form.EBUndoFix, {201, 5, 60, 52}},
        {form.EBStop, {265, 5, 60, 52}},        {form.EBHelp, {329, 5, 60, 52}},
        {form.Image1, {26, 65, 42, 35}},        {form.EditDir, {78, 74, 155, 21}},
        {form.Button2, {240, 74, 20, 18}},      {form.Image2, {34, 100, 29, 35}},
        {form.EditFile, {78, 107, 155, 21}},    {form.SpeedButton1, {240, 108, 20, 18}},
        {form.ProgramIcon, {280, 69, 218, 77}}, {form.MemoMsg, {1, 152, 504, 163}},
        {form.StatusLine, {1, 318, 393, 24}},   {form.Panel2, {395, 317, 110, 26}},
    };
    for (const auto& [control, where] : controls) QCOMPARE(placed(control), where);
  }

  void MainWindowTabOrder() {
    TAppDrive drive;
    TMainForm form;
    // The next widget that Tab stops at.
    auto nextTabStop = [](QWidget* widget) {
      // The focus chain is a ring that also holds widgets Tab passes over. The walk ends at the
      // latest back at its start, provided that widget takes Tab itself.
      do widget = widget->nextInFocusChain();
      while (!(widget->focusPolicy() & Qt::TabFocus));
      return widget;
    };
    // No other Tab stop may lie between the two boxes, so the picker button beside the directory
    // box must not be one there.
    QCOMPARE(nextTabStop(form.EditDir), static_cast<QWidget*>(form.EditFile));
    QCOMPARE(nextTabStop(form.EditFile), static_cast<QWidget*>(form.MemoMsg));
  }
};

// main() runs the registered classes in turn; naming TPiecesTest as the first argument runs this
// one alone.
TOLVANE_APP_TEST(TPiecesTest)
#include "PiecesTest.moc"
