// The code of an instance in the desktop program: the fix question's Details part, closed at
// first so the box keeps its designed size, and the result window's code view of the instance
// whose line the cursor is on.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include "AppFixture.h"
#include "app/CodePane.h"
#include "app/InfoBoxForm.h"
#include "app/InfoForm.h"
#include "app/LinesView.h"
#include "app/MainForm.h"
#include "app/Widgets.h"

using namespace tolvane;
using namespace tolvane::app;
using tolvane::test::ClickButton;
using tolvane::test::TAppDrive;
using tolvane::test::TModalScript;

namespace {

// A .COM program: mov ah,2Ah / int 21h / sub cx,76Ch / ret. The test pattern turns the int 21h
// into int 22h.
const std::string kProgram("\xB4\x2A\xCD\x21\x81\xE9\x6C\x07\xC3", 9);

void PutCursorOnLine(TLinesView* lines, int line) { lines->SetCurrentLine(line); }

}  // namespace

class TCodeViewTest : public QObject {
  Q_OBJECT
 private slots:
  void DetailsOpenBelowTheQuestionAndCloseToItsDesignedSize() {
    TInfoBoxForm form(nullptr, "Problem found in file C:\\A.COM at position 0,Do you want to fix it now?",
                      "COM image (code) CS:0100\n> CS:0100  B4 2A  mov ah, 0x2A");
    QCOMPARE(form.size(), QSize(366, 148));
    QVERIFY(form.BtnDetails != nullptr);
    QVERIFY(!form.Details()->Pane()->isVisibleTo(&form));
    form.BtnDetails->click();
    QVERIFY(form.Details()->Pane()->isVisibleTo(&form));
    QCOMPARE(form.Details()->Pane()->toPlainText(),
             QString("COM image (code) CS:0100\n> CS:0100  B4 2A  mov ah, 0x2A"));
    QVERIFY(form.height() >= 148 + TCodePane::kHeight);
    QVERIFY(form.width() >= TCodePane::kWidth);
    // The question's own part stays where it was.
    QCOMPARE(form.Button1->geometry(), QRect(40, 104, 65, 33));
    form.BtnDetails->click();
    QCOMPARE(form.size(), QSize(366, 148));
    QVERIFY(!form.Details()->Pane()->isVisibleTo(&form));

    // Without details there is nothing to open.
    TInfoBoxForm plain(nullptr, "q");
    QVERIFY(plain.BtnDetails == nullptr);
    QCOMPARE(plain.size(), QSize(366, 148));
  }

  void AFixRunShowsTheCodeInTheQuestionAndInTheResultWindow() {
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    drive.Write("APP/YEAR.COM", kProgram);
    QString details;
    QSize questionSize;
    QString onInstance, onSummary;
    bool codeClosedAtFirst = false;
    TModalScript script([&](QWidget* modal) {
      if (auto* question = qobject_cast<TInfoBoxForm*>(modal)) {
        questionSize = question->size();
        question->BtnDetails->click();
        details = question->Details()->Pane()->toPlainText();
        ClickButton(modal, "&Yes");
      } else if (auto* result = qobject_cast<TInfoForm*>(modal)) {
        codeClosedAtFirst = result->size() == QSize(458, 322) && !result->Code()->IsOpen();
        result->BtnCode->click();
        PutCursorOnLine(result->MemoMsg, 3);  // "  1 C:\APP\YEAR.COM,   0 Modified"
        onInstance = result->Code()->Pane()->toPlainText();
        PutCursorOnLine(result->MemoMsg, 4);  // the first summary line
        onSummary = result->Code()->Pane()->toPlainText();
        ClickButton(modal, "&OK");
      } else {
        modal->close();
      }
    });
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.EditDir->setText("C:\\APP");
    form.EBSearchFix->click();
    // The first line, the count, the backup line, then the instance and the summary.
    QCOMPARE(form.PaneLines().at(3), std::string("  1 C:\\APP\\YEAR.COM,   0 Modified"));

    QCOMPARE(questionSize, QSize(366, 148));
    const QStringList lines = details.split('\n');
    QCOMPARE(lines.value(0), QString("COM image (code) CS:0100"));
    QCOMPARE(lines.value(1), QString("before:"));
    QCOMPARE(lines.value(2), QString("> CS:0100  B4 2A                mov ah, 0x2A"));
    QCOMPARE(lines.value(3), QString("> CS:0102  CD 21                int 0x21"));
    QVERIFY2(lines.contains("> CS:0102  CD 22                int 0x22"), qPrintable(details));
    QVERIFY2(lines.contains("  CS:0104  81 E9 6C 07          sub cx, 0x76C"), qPrintable(details));

    QVERIFY(codeClosedAtFirst);
    // The fix is written by now; the view shows the bytes as found and as the fix wrote them.
    QCOMPARE(onInstance, details);
    QCOMPARE(onSummary, QString("Put the cursor on the line of an instance to see its code."));
  }

  // Undo's result window shows the code of the entry on a restore line: as fixed and as restored;
  // a second Undo, which writes nothing, says so.
  void AnUndoResultShowsTheCodeOfTheRestoredEntry() {
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    drive.Write("APP/YEAR.COM", kProgram);
    QStringList codes, lines;
    TModalScript script([&](QWidget* modal) {
      if (qobject_cast<TInfoBoxForm*>(modal)) {
        ClickButton(modal, "&Yes");
      } else if (auto* result = qobject_cast<TInfoForm*>(modal)) {
        if (result->BtnCode) {
          result->BtnCode->click();
          PutCursorOnLine(result->MemoMsg, 2);
          codes << result->Code()->Pane()->toPlainText();
          lines << result->MemoMsg->Text().split('\n').value(2);
        }
        ClickButton(modal, "&OK");
      } else {
        modal->close();
      }
    });
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.EditDir->setText("C:\\APP");
    form.EBSearchFix->click();
    codes.clear();
    lines.clear();
    form.EBUndoFixClick();
    form.EBUndoFixClick();
    QCOMPARE(drive.Read("APP/YEAR.COM"), kProgram);
    QCOMPARE(codes.size(), 2);
    QCOMPARE(lines.value(0), QString("File \"C:\\APP\\YEAR.COM\" has been restored at position 3"));
    QCOMPARE(lines.value(1), QString("File \"C:\\APP\\YEAR.COM\" has been fixed at position 3"));
    for (const QString& code : codes) {
      QVERIFY2(code.contains("> CS:0102  CD 22                int 0x22"), qPrintable(code));
      QVERIFY2(code.contains("> CS:0102  CD 21                int 0x21"), qPrintable(code));
      QVERIFY2(code.indexOf("int 0x22") < code.indexOf("int 0x21"), qPrintable(code));  // as fixed, then restored
    }
    QVERIFY2(codes.value(0).startsWith("Undo wrote the old bytes back"), qPrintable(codes.value(0)));
    QVERIFY2(codes.value(1).startsWith("The file no longer holds the fixed bytes"), qPrintable(codes.value(1)));
  }
};

TOLVANE_APP_TEST(TCodeViewTest)
#include "CodeViewTest.moc"
