// The keys of the main window and the shape of its boxes: menu shortcuts reach the commands
// while a target box has the focus (Ctrl+Z there undoes the typing), Esc and a mnemonic of its own stop a run, message
// boxes never break a path after its drive colon, and Enter at the log question keeps the log.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "AppFixture.h"
#include "app/MainForm.h"
#include "app/MessageBoxes.h"
#include "app/PaneView.h"
#include "app/Widgets.h"
#include "host/Host.h"

using namespace tolvane;
using namespace tolvane::app;
using tolvane::test::BoxText;
using tolvane::test::TAppDrive;
using tolvane::test::TModalScript;

namespace {

// The mnemonic letters of a list of menu texts ("F&ix" -> 'I').
QString Mnemonics(const QStringList& texts) {
  // A text without a mnemonic, or with its '&' in last place, adds nothing, so a result shorter
  // than the list tells the caller that some text has none.
  QString letters;
  for (const QString& text : texts) {
    const auto amp = text.indexOf('&');
    if (amp >= 0 && amp + 1 < text.size()) letters += text[amp + 1].toUpper();
  }
  return letters;
}

// Shortcuts go by the active window and activation is asynchronous, so a test that presses keys in
// the main window waits here until it has really happened.
void ShowActive(TMainForm& form) {
  form.show();
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
}

// There is no multiline option, so this is matched against one line at a time: "file C:" is
// caught, "C:\DEMO" is not. Any letter before a final colon counts as a drive.
const QRegularExpression kLineEndsInDrive("[A-Za-z]:$");

}  // namespace

class TKeysAndBoxesTest : public QObject {
  Q_OBJECT
 private slots:
  void MenuShortcutsWinOverTheFocusedBox_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("action");
    QTest::newRow("Ctrl+R in EditDir") << "EditDir" << int(Qt::Key_R) << "SearchFix1";
    QTest::newRow("Ctrl+F in EditFile") << "EditFile" << int(Qt::Key_F) << "SearchOnly1";
    QTest::newRow("Ctrl+W in EditDir") << "EditDir" << int(Qt::Key_W) << "WideSearch1";
  }
  void MenuShortcutsWinOverTheFocusedBox() {
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(QString, action);
    TAppDrive drive;
    drive.WriteDriverLine();
    TModalScript closeAll([](QWidget* modal) { modal->close(); });
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    ShowActive(form);
    auto* edit = form.findChild<QLineEdit*>(box);
    edit->setFocus();
    edit->end(false);
    QTest::keyClicks(edit, "DEMO");  // something the box itself could undo
    const QString typed = edit->text();
    int triggered = 0;
    connect(form.findChild<QAction*>(action), &QAction::triggered, [&triggered] { ++triggered; });
    QTest::keyClick(edit, static_cast<Qt::Key>(key), Qt::ControlModifier);
    QCOMPARE(triggered, 1);
    QCOMPARE(edit->text(), typed);
    // While the command is disabled its key does nothing, and still does not reach the box.
    form.UpdateCommands(true);
    QTest::keyClick(edit, static_cast<Qt::Key>(key), Qt::ControlModifier);
    form.UpdateCommands(false);
    QCOMPARE(triggered, 1);
    QCOMPARE(edit->text(), typed);
  }

  // Ctrl+Z in a box that has the focus undoes the typing and runs no Undo Fix; with the focus on
  // the message pane it is Undo Fix, as is the menu item.
  void CtrlZUndoesTheTypingOfTheFocusedBox_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("EditDir") << "EditDir";
    QTest::newRow("EditFile") << "EditFile";
  }
  void CtrlZUndoesTheTypingOfTheFocusedBox() {
    QFETCH(QString, box);
    TAppDrive drive;
    drive.WriteDriverLine();
    TModalScript closeAll([](QWidget* modal) { modal->close(); });
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    ShowActive(form);
    auto* edit = form.findChild<QLineEdit*>(box);
    edit->setFocus();
    const QString before = edit->text();
    edit->end(false);
    QTest::keyClicks(edit, "DEMO");
    QCOMPARE(edit->text(), before + "DEMO");
    int undoRuns = 0;
    connect(form.UndoFix1, &QAction::triggered, [&undoRuns] { ++undoRuns; });
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), before);
    QCOMPARE(undoRuns, 0);
    QVERIFY(form.PaneLines().empty());
    // Away from the boxes the key is Undo Fix.
    form.MemoMsg->setFocus();
    QTest::keyClick(form.MemoMsg, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(undoRuns, 1);
    form.UndoFix1->trigger();
    QCOMPARE(undoRuns, 2);
  }

  void EscStopsARunFromTheFocusedBox() {
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    drive.Write("DEMO/CLOCK.EXE", std::string(3000, '\x90'));
    TModalScript closeAll([](QWidget* modal) { modal->close(); });
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    ShowActive(form);
    form.EditDir->setText("C:\\DEMO");
    form.EditDir->setFocus();
    // click() returns only when the run is over, so the key press is queued beforehand and arrives
    // when the run lets events through.
    QTimer::singleShot(0, &form, [&form] { QTest::keyClick(form.EditDir, Qt::Key_Escape); });
    form.EBSearchOnly->click();
    QCOMPARE(std::count(form.PaneLines().begin(), form.PaneLines().end(), "*** User stopped ***"), 1);
    QCOMPARE(form.EditDir->text(), QString("C:\\DEMO"));
    // Outside a run Esc is no command: Stop is disabled after the run and Esc changes nothing.
    QVERIFY(!form.Stop1->isEnabled());
    const auto lines = form.PaneLines().size();
    QTest::keyClick(form.EditDir, Qt::Key_Escape);
    QCOMPARE(form.PaneLines().size(), lines);
  }

  void EveryMenuItemHasAMnemonicOfItsOwn() {
    TAppDrive drive;
    drive.WriteDriverLine();
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    QStringList titles;
    for (QAction* menuAction : form.menuBar()->actions()) {
      titles << menuAction->text();
      QStringList items;
      for (QAction* item : menuAction->menu()->actions()) items << item->text();
      const QString letters = Mnemonics(items);
      // Equal sizes mean that every item has a mnemonic. A separator has an empty text and would
      // fail here too.
      QCOMPARE(letters.size(), items.size());
      // Letters must differ within one menu only; two menus may share one, which is why each menu
      // is checked by itself.
      for (const QChar letter : letters) QVERIFY2(letters.count(letter) == 1, qPrintable(items.join(", ")));
    }
    const QString menuLetters = Mnemonics(titles);
    for (const QChar letter : menuLetters) QCOMPARE(menuLetters.count(letter), 1);
    QCOMPARE(form.Stop1->text(), QString("S&top"));
    QVERIFY(form.Stop1->shortcuts().contains(QKeySequence(Qt::Key_Escape)));
  }

  void MessageBoxLinesNeverEndInADriveColon_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wraps");
    QTest::newRow("backup box") << "Can not backup file C:\\DEMO\\DOSDATE.COM to C:\\DEMO\\DOSDATE._20. Would you "
                                   "like to continue searching?"
                                << true;
    QTest::newRow("deferred-copy notice")
        << "Undirectly modify used,please run \"C:\\A_PROGRAM_FOLDER_OF_SOME_LENGTH\\TOLVANE\\COPYFILE.BAT\"" << true;
    // 220 characters without a blank: 3 for the drive, 8 times 26 for the folders and 9 for the
    // name. The break has to fall inside the path.
    QTest::newRow("long path without blanks")
        << "C:\\" + QString("A_FOLDER_WITH_A_LONG_NAME\\").repeated(8) + "CLOCK.EXE" << true;
    // After the colon come 200 letters with neither backslash nor blank, so the name itself has to
    // be cut, and not right behind "C:".
    QTest::newRow("one name longer than a line") << "File C:" + QString("X").repeated(200) << true;
    QTest::newRow("short text") << "Error! Pattern File \"C:\\TOLVANE\\Search.RVX\" was not found." << false;
  }
  void MessageBoxLinesNeverEndInADriveColon() {
    QFETCH(QString, text);
    QFETCH(bool, wraps);
    TMessageBoxForm box(nullptr, "Warning", QStyle::SP_MessageBoxWarning, text,
                        TMsgButton::Cancel | TMsgButton::Retry | TMsgButton::Ignore);
    // The box is not shown in this test; this gives it its size, so that the label's width below
    // is the real one.
    box.adjustSize();
    auto* label = box.findChild<QLabel*>("Text");
    const QStringList lines = label->text().split('\n');
    QCOMPARE(lines.size() > 1, wraps);
    for (const QString& line : lines) {
      QVERIFY2(!kLineEndsInDrive.match(line).hasMatch(), qPrintable(line));
      QVERIFY2(label->fontMetrics().horizontalAdvance(line) <= label->width(), qPrintable(line));
    }
    // Nothing is lost: only blanks at the breaks are dropped.
    QCOMPARE(lines.join("").remove(' '), QString(text).remove(' '));
    QCOMPARE(BoxText(&box), text);
  }

  void EnterAtTheLogQuestionKeepsTheLog() {
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    drive.Write("DEMO/CLOCK.EXE", std::string(3000, '\x90'));
    const std::string old = "an earlier run's entries\r\n";
    drive.Write("TOLVANE/RVXFind.Log", old);
    QString defaultButton, question;
    // Only the message box gets the Enter key; any other modal window, such as the result window,
    // is just closed so that the run can end.
    TModalScript script([&](QWidget* modal) {
      if (modal->objectName() != "MessageBox") {
        modal->close();
        return;
      }
      question = BoxText(modal);
      for (auto* button : modal->findChildren<QPushButton*>())
        if (button->isDefault()) defaultButton = button->text();
      // Sent to the window and not to a button, so it is the dialog's default button that takes
      // it.
      QTest::keyClick(modal, Qt::Key_Return);
    });
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.State().OverWriteRecFileIf = true;
    form.EditDir->setText("C:\\DEMO");
    form.EBSearchOnly->click();
    QCOMPARE(defaultButton, QString("&No"));
    QVERIFY(question.contains("No (the default) keeps it and adds to it"));
    // A starts-with test: the run may add entries, but the earlier ones must still stand unchanged
    // at the front.
    QVERIFY(drive.Read("TOLVANE/RVXFind.Log").rfind(old, 0) == 0);
    QVERIFY(!form.State().Busy);
  }
};

TOLVANE_APP_TEST(TKeysAndBoxesTest)
#include "KeysAndBoxesTest.moc"
