// The file picker on a DOS drive: it starts with the folder and mask of the target boxes, shows
// and takes DOS paths, keeps to the drive's folder, and sizes its columns to what they show.
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "AppFixture.h"
#include "app/DosFileDialog.h"
#include "app/MainForm.h"
#include "app/Pickers.h"
#include "app/Widgets.h"

using namespace tolvane;
using namespace tolvane::app;
using tolvane::test::TAppDrive;
using tolvane::test::TModalScript;

// Checks the DOS side of the file picker at three depths: the parser of typed names alone, the
// dialog driven without being shown, and the dialog really open on the screen. Table rows feed the
// first two, and the outcome is read from the target boxes of a main window or from the dialog
// itself. The unshown tests answer through a callback that receives the dialog, sets its name box
// or folder and calls accept, so they need no event loop. The column test needs one, because the
// folder is listed in the background. Each test builds its own drive before the window or dialog
// that works on it.
class TPickerTest : public QObject {
  Q_OBJECT
 private slots:
  void TypedDosNames_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("dos");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("mask");
    // No value from the parser means the text is left to Qt. A bare name has neither a backslash
    // nor a drive letter, so it gives none, and the three columns after "dos" are then
    // placeholders that the test does not read.
    QTest::newRow("a plain name is Qt's") << "C:\\DEMO"
                                          << "DATE.COM" << false << ""
                                          << "" << false;
    QTest::newRow("a host path is Qt's") << "C:\\DEMO"
                                         << "/usr/bin" << false << ""
                                         << "" << false;
    QTest::newRow("whole path") << "C:\\DEMO"
                                << "C:\\DEMO\\SUB\\DATE.COM" << true << "C:\\DEMO\\SUB"
                                << "DATE.COM" << false;
    // A text without a leading backslash is joined to the current folder: SUB\*.EXE typed in
    // C:\DEMO gives the folder C:\DEMO\SUB and the name *.EXE. The wildcard is what turns the mask
    // flag on.
    QTest::newRow("relative with a mask") << "C:\\DEMO"
                                          << "SUB\\*.EXE" << true << "C:\\DEMO\\SUB"
                                          << "*.EXE" << true;
    QTest::newRow("from the root") << "C:\\DEMO"
                                   << "\\X.EXE" << true << "C:\\"
                                   << "X.EXE" << false;
    QTest::newRow("up") << "C:\\DEMO"
                        << "..\\A?.COM" << true << "C:\\"
                        << "A?.COM" << true;
    // A drive letter alone, in either case, stands for the current folder when it names the
    // current drive. For another drive, as in the next row, no current folder is known and its
    // root is taken.
    QTest::newRow("its drive alone") << "C:\\DEMO"
                                     << "c:" << true << "C:\\DEMO"
                                     << "" << false;
    QTest::newRow("another drive alone") << "C:\\DEMO"
                                         << "D:" << true << "D:\\"
                                         << "" << false;
    QTest::newRow("a folder") << "C:\\DEMO"
                              << "C:SUB\\" << true << "C:\\DEMO\\SUB"
                              << "" << false;
    QTest::newRow("another drive") << "C:\\DEMO"
                                   << "D:GAME.EXE" << true << "D:\\"
                                   << "GAME.EXE" << false;
    QTest::newRow("blanks around") << "C:\\"
                                   << "  C:\\*.*  " << true << "C:\\"
                                   << "*.*" << true;
    // A relative text cannot be resolved without a current folder, so it gives no value even
    // though it holds a backslash.
    QTest::newRow("no folder to start from") << ""
                                             << "SUB\\X" << false << ""
                                             << "" << false;
  }
  void TypedDosNames() {
    QFETCH(QString, current);
    QFETCH(QString, typed);
    QFETCH(bool, dos);
    const auto parsed = ParseTypedName(current.toStdString(), typed.toStdString());
    QCOMPARE(parsed.has_value(), dos);
    // The remaining columns describe a parsed result; for rows left to Qt there is none to
    // compare.
    if (!parsed) return;
    QTEST(QString::fromStdString(parsed->dir), "dir");
    QTEST(QString::fromStdString(parsed->name), "name");
    QTEST(parsed->mask, "mask");
  }

  // The picker of the file box, answered by typing into its name box and pressing OK (the
  // dialog is not shown: nothing here waits on its file system model).
  void FilePickerStartsAtTheTargetAndTakesDosPaths_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("dir");    // EditDir afterwards
    QTest::addColumn<QString>("file");   // EditFile afterwards
    QTest::addColumn<QString>("shown");  // the folder the dialog shows when it stays open
    // An empty text means the name box is left untouched, so the mask it opened with is itself the
    // answer and both target boxes keep their values.
    QTest::newRow("as it stands") << "" << true << "C:\\DEMO\\"
                                  << "*.EXE"
                                  << "";
    QTest::newRow("a mask elsewhere") << "C:\\DEMO\\SUB\\*.COM" << true << "C:\\DEMO\\SUB\\"
                                      << "*.COM"
                                      << "";
    QTest::newRow("a relative file") << "SUB\\DATE.COM" << true << "C:\\DEMO\\SUB\\"
                                     << "DATE.COM"
                                     << "";
    // The file need not exist, only its folder: C:\NEW.EXE is accepted although the test writes no
    // such file.
    QTest::newRow("a file not there yet") << "C:\\NEW.EXE" << true << "C:\\"
                                          << "NEW.EXE"
                                          << "";
    QTest::newRow("a folder is entered") << "c:\\demo\\sub" << false << "C:\\DEMO\\"
                                         << "*.EXE"
                                         << "C:\\DEMO\\SUB";
    // This text is a marker for the callback below, not something typed. The folder is changed
    // directly, and accept must then combine the new folder with the mask from the start.
    QTest::newRow("opened, the mask goes along") << "open SUB" << true << "C:\\DEMO\\SUB\\"
                                                 << "*.EXE"
                                                 << "";
    QTest::newRow("a missing folder") << "C:\\NONE\\X.COM" << false << "C:\\DEMO\\"
                                      << "*.EXE"
                                      << "C:\\DEMO";
    QTest::newRow("a drive not mapped") << "Q:\\X.COM" << false << "C:\\DEMO\\"
                                        << "*.EXE"
                                        << "C:\\DEMO";
  }
  void FilePickerStartsAtTheTargetAndTakesDosPaths() {
    QFETCH(QString, typed);
    QFETCH(bool, closes);
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.Write("DEMO/SUB/DATE.COM", "12345678");
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.EditDir->setText("C:\\DEMO\\");
    form.EditFile->setText("*.EXE");
    QString startName, startLookIn, shown, leftInBox;
    bool accepted = false;
    // The form calls this in place of running the dialog. A returned path counts as the user's
    // choice, and nullopt as a cancel, which must leave EditDir and EditFile alone.
    form.ChooseInDialog = [&](QFileDialog& plain) -> std::optional<QString> {
      // The cast to a reference throws if the form hands over some other dialog, so a wrong type
      // cannot pass unnoticed.
      auto& dialog = dynamic_cast<TDosFileDialog&>(plain);
      startName = dialog.NameBox()->text();
      startLookIn = dialog.LookIn()->text();
      if (typed == "open SUB")  // as a double click on the folder does
        dialog.setDirectory(drive.HostPath("DEMO/SUB"));
      else if (!typed.isEmpty())
        dialog.NameBox()->setText(typed);
      // Accept decides at once whether the text is an answer. The result code tells whether the
      // dialog would have closed; the folder and the box are read afterwards, while the dialog
      // still exists.
      dialog.accept();
      accepted = dialog.result() == QDialog::Accepted;
      shown = dialog.LookIn()->text();
      leftInBox = dialog.NameBox()->text();
      if (!accepted) return std::nullopt;
      return dialog.selectedFiles().value(0);
    };
    form.SpeedButton1->click();
    QCOMPARE(startName, QString("C:\\DEMO\\*.EXE"));
    QCOMPARE(startLookIn, QString("C:\\DEMO"));
    QCOMPARE(accepted, closes);
    QTEST(form.EditDir->text(), "dir");
    QTEST(form.EditFile->text(), "file");
    if (!closes) {
      QTEST(shown, "shown");
      // A folder entered empties the box; a text that leads nowhere stays to be mended.
      QCOMPARE(leftInBox, shown == "C:\\DEMO\\SUB" ? QString() : typed);
    }
  }

  // Outside the file box a mask lists what it matches and the dialog stays open.
  void AMaskFiltersWhereItIsNoAnswer() {
    // The pick starts from a file in C:\LOGS, and the mask names another folder by a path from the
    // root. The dialog must go there, keep only *.RVX in the box and return no choice.
    TAppDrive drive;
    drive.Write("LOGS/OLD.LOG", "x");
    TFilePick pick;
    pick.fileName = "C:\\LOGS\\OLD.LOG";
    QStringList filters;
    QString box;
    const auto chosen = PickFile(nullptr, pick, [&](QFileDialog& plain) -> std::optional<QString> {
      auto& dialog = dynamic_cast<TDosFileDialog&>(plain);
      dialog.NameBox()->setText("*.RVX");  // a plain name: Qt's own
      dialog.NameBox()->setText("\\TOLVANE\\*.RVX");
      dialog.accept();
      filters = dialog.Model()->nameFilters();
      box = dialog.NameBox()->text();
      if (dialog.result() == QDialog::Accepted) return dialog.selectedFiles().value(0);
      return std::nullopt;
    });
    QVERIFY(!chosen);
    QCOMPARE(box, QString("*.RVX"));
    // The mask is handed to the model in capitals and in small letters, so that host files named
    // either way are listed.
    QVERIFY(filters.contains("*.RVX") && filters.contains("*.rvx"));
  }

  // The drive's folder is the top: Up is off at C:\ and a step above it comes back to C:\.
  void TheDrivesFolderIsTheTop() {
    TAppDrive drive;
    drive.Write("DEMO/X.COM", "x");
    TDosFileDialog dialog(nullptr);
    // The button is found by the object name Qt gives it inside its own file dialog; a Qt that
    // names it otherwise fails at the next check.
    QToolButton* up = dialog.findChild<QToolButton*>("toParentButton");
    QVERIFY(up);
    dialog.setDirectory(drive.HostPath("DEMO"));
    QCOMPARE(dialog.LookIn()->text(), QString("C:\\DEMO"));
    QVERIFY(up->isEnabled());
    dialog.setDirectory(drive.HostPath(""));
    QCOMPARE(dialog.LookIn()->text(), QString("C:\\"));
    QVERIFY(!up->isEnabled());
    dialog.setDirectory(QFileInfo(drive.HostPath("")).absolutePath());  // the host folder above C:
    // cleanPath brings the host path into the form absolutePath returns, so a slash at the end
    // makes no difference.
    QCOMPARE(dialog.directory().absolutePath(), QDir::cleanPath(drive.HostPath("")));
    QCOMPARE(dialog.LookIn()->text(), QString("C:\\"));
  }

  // Shown, the dialog sizes its columns once the folder is listed: the test waits for the
  // model's word that the folder is loaded, then for the dialog to be laid out again.
  void ColumnsShowTheirWholeText() {
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.Write("DEMO/LONG/A VERY LONG NAME OF A PROGRAM THAT NEEDS ROOM.EXE", std::string(123456, 'x'));
    drive.Write("DEMO/LONG/SHORT.COM", "x");
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.EditDir->setText("C:\\DEMO\\");
    const QString folder = drive.HostPath("DEMO/LONG");
    struct TColumn {
      int size, needed;
    };
    std::vector<TColumn> columns;
    int total = 0, room = 0;
    // The click further down blocks while the dialog is open, and this callback runs meanwhile.
    // Every way out of it has to close the dialog, because qFail only records the failure and does
    // not return.
    TModalScript script([&](QWidget* modal) {
      auto* dialog = qobject_cast<TDosFileDialog*>(modal);
      auto* tree = dialog ? dialog->findChild<QTreeView*>("treeView") : nullptr;
      if (!tree) {
        QTest::qFail("no detail view", __FILE__, __LINE__);
        modal->close();
        return;
      }
      bool listed = false;
      // Connected before the folder changes, so the signal cannot be missed. The flag stays set
      // once the right folder has come, whatever other folders are loaded before or after it.
      QObject::connect(dialog->Model(), &QFileSystemModel::directoryLoaded, dialog,
                       [&](const QString& path) { listed = listed || QFileInfo(path) == QFileInfo(folder); });
      dialog->setDirectory(folder);
      QHeaderView* header = tree->header();
      const auto fits = [&] { return header->length() <= tree->viewport()->width(); };
      // The order matters: the columns may already fit for the folder listed earlier, so the width
      // is only asked about after the new listing. The minute is an upper limit; each wait ends as
      // soon as its condition holds.
      if (!QTest::qWaitFor([&] { return listed; }, 60000) || !QTest::qWaitFor(fits, 60000)) {
        QTest::qFail(listed ? "the columns do not fit the view" : "the folder was never listed", __FILE__, __LINE__);
        dialog->reject();
        return;
      }
      // The widths are copied out here because the tree is not to be used once the dialog is
      // closed. The cast to the base class is needed since QTreeView makes sizeHintForColumn
      // protected.
      for (int column = 0; column < header->count(); ++column)
        if (!header->isSectionHidden(column))
          columns.push_back(
              {header->sectionSize(column), static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(column)});
      total = header->length();
      room = tree->viewport()->width();
      dialog->reject();
    });
    form.SpeedButton1->click();
    // Shows that the callback ran exactly once; without it the measurements below would be empty.
    QCOMPARE(script.handled, 1);
    QVERIFY(columns.size() >= 4);  // name, size, type, date
    for (const TColumn& column : columns) QVERIFY2(column.size >= column.needed, "a column is cut off");
    QVERIFY(total <= room);
  }
};

TOLVANE_APP_TEST(TPickerTest)
#include "PickerTest.moc"
