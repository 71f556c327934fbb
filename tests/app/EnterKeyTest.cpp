// Enter presses the button that has the focus, in every dialog of the program, as in every Qt and
// Windows dialog: the default button only takes it while the focus is on no button. Reached by
// Tab from the button that has the focus when the dialog opens, as a person reaches it.
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "AppFixture.h"
#include "app/AboutBox.h"
#include "app/CodePane.h"
#include "app/InfoBoxForm.h"
#include "app/InfoForm.h"
#include "app/MessageBoxes.h"
#include "app/ModAskBox.h"
#include "app/OptionForm.h"
#include "app/YearSetForm.h"

using namespace tolvane;
using namespace tolvane::app;

namespace {

using TMakeDialog = std::function<std::unique_ptr<QDialog>()>;

const std::vector<std::string> kPaneLines = {"Scan Y2k In files \"C:\\DEMO\\*.*\"", "  1 C:\\DEMO\\CLOCK.EXE,0"};

struct TDialogCase {
  const char* name;
  TMakeDialog make;
};

std::vector<TDialogCase> Dialogs() {
  return {
      {"fix question with Details",
       [] {
         return std::make_unique<TInfoBoxForm>(
             nullptr, "Problem found in file C:\\DEMO\\CLOCK.EXE at position 0,Do you want to fix it now?",
             "mov ah,2Ah\nint 21h");
       }},
      {"result window with Code",
       [] {
         return std::make_unique<TInfoForm>(
             nullptr, kPaneLines, [] {}, [](int line) { return line == 1 ? QString("int 21h") : QString(); });
       }},
      {"indirect-modify box", [] { return std::make_unique<TModAskBox>(nullptr, "file \"C:\\DEMO\\CLOCK.EXE\" "); }},
      {"message box",
       [] {
         return std::make_unique<TMessageBoxForm>(nullptr, "Confirm", QStyle::SP_MessageBoxQuestion, "Go on?",
                                                  TMsgButton::Yes | TMsgButton::No | TMsgButton::Cancel);
       }},
      {"Configuration", [] { return std::make_unique<TOptionForm>(nullptr); }},
      {"Set Range", [] { return std::make_unique<TYearSetForm>(nullptr); }},
      {"About", [] { return std::make_unique<TAboutBox>(nullptr); }},
  };
}

// The push buttons a person can reach, in the order they stand among the dialog's children.
QList<QPushButton*> Reachable(QDialog& dialog) {
  QList<QPushButton*> buttons;
  for (auto* button : dialog.findChildren<QPushButton*>())
    if (button->isVisible() && button->isEnabled() && button->focusPolicy() & Qt::TabFocus) buttons << button;
  return buttons;
}

// Tabs from wherever the focus is until it is on this button; false when Tab never gets there.
bool TabTo(QDialog& dialog, QWidget* target) {
  for (int presses = 0; presses < 40; ++presses) {
    if (QApplication::focusWidget() == target) return true;
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
    QTest::keyClick(at, Qt::Key_Tab);
  }
  return QApplication::focusWidget() == target;
}

bool ShowActive(QDialog& dialog) {
  dialog.show();
  dialog.activateWindow();
  return QTest::qWaitForWindowActive(&dialog);
}

}  // namespace

class TEnterKeyTest : public QObject {
  Q_OBJECT
 private slots:
  void EnterPressesTheFocusedButton_data() {
    QTest::addColumn<int>("dialog");
    const auto dialogs = Dialogs();
    for (int i = 0; i < static_cast<int>(dialogs.size()); ++i) QTest::newRow(dialogs[i].name) << i;
  }
  void EnterPressesTheFocusedButton() {
    QFETCH(int, dialog);
    const TDialogCase which = Dialogs()[dialog];
    int count = 0;
    {
      auto probe = which.make();
      QVERIFY(ShowActive(*probe));
      count = static_cast<int>(Reachable(*probe).size());
    }
    QVERIFY(count >= 1);
    for (int i = 0; i < count; ++i) {
      auto box = which.make();
      QVERIFY(ShowActive(*box));
      const auto buttons = Reachable(*box);
      QPushButton* target = buttons[i];
      QVERIFY2(TabTo(*box, target), qPrintable(target->text()));
      std::vector<std::unique_ptr<QSignalSpy>> spies;
      for (auto* button : buttons) spies.push_back(std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      for (int j = 0; j < count; ++j)
        QVERIFY2(spies[j]->count() == (j == i ? 1 : 0),
                 qPrintable(QString("Enter on %1 pressed %2").arg(target->text(), buttons[j]->text())));
    }
  }

  // The two cases as they were met: Details of the fix question opens and answers nothing; Code of
  // the result window opens the code view and leaves the window open.
  void EnterOnDetailsOrCodeOpensItAndAnswersNothing() {
    TInfoBoxForm question(nullptr, "Problem found in file C:\\DEMO\\CLOCK.EXE at position 0,Do you want to fix it now?",
                          "mov ah,2Ah");
    QVERIFY(ShowActive(question));
    QVERIFY(TabTo(question, question.BtnDetails));
    QTest::keyClick(question.BtnDetails, Qt::Key_Return);
    QVERIFY(question.isVisible());
    QCOMPARE(question.Answer(), TFixAnswer::Closed);
    QVERIFY(question.Details()->IsOpen());
    // Back on Yes, Enter answers Yes.
    QVERIFY(TabTo(question, question.Button1));
    QTest::keyClick(question.Button1, Qt::Key_Return);
    QCOMPARE(question.Answer(), TFixAnswer::Yes);

    TInfoForm result(
        nullptr, kPaneLines, [] {}, [](int) { return QString("int 21h"); });
    QVERIFY(ShowActive(result));
    QVERIFY(TabTo(result, result.BtnCode));
    QTest::keyClick(result.BtnCode, Qt::Key_Return);
    QVERIFY(result.isVisible());
    QVERIFY(result.Code()->IsOpen());
  }
};

TOLVANE_APP_TEST(TEnterKeyTest)
#include "EnterKeyTest.moc"
