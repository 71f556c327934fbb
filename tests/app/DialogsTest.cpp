// The dialogs on their own: the linked year boxes and their bounds, Configuration's OK and
// Cancel with its hidden fields, the two fix-step questions and the message boxes.
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "AppFixture.h"
#include "app/InfoBoxForm.h"
#include "app/MessageBoxes.h"
#include "app/ModAskBox.h"
#include "app/OptionForm.h"
#include "app/YearSetForm.h"

using namespace tolvane;
using namespace tolvane::app;
using tolvane::test::BoxText;
using tolvane::test::ClickButton;
using tolvane::test::TModalScript;

class TDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void YearBoxesFollowEachDigit() {
    TYearSetForm form(nullptr);
    QCOMPARE(form.EditStartYear->text(), QString("1950"));
    QCOMPARE(form.EditEndYear->text(), QString("2049"));
    form.EditStartYear->clear();
    const char* digits[] = {"1", "9", "8", "0"};
    // The end year is the start year plus 99 after each key, even while the number is incomplete:
    // 1 gives 100, 19 gives 118, 198 gives 297 and 1980 gives 2079. The 100-9900 limit is not
    // applied while typing.
    const char* ends[] = {"100", "118", "297", "2079"};
    for (int i = 0; i < 4; ++i) {
      QTest::keyClicks(form.EditStartYear, digits[i]);
      QCOMPARE(form.EditEndYear->text(), QString(ends[i]));
    }
    QCOMPARE(form.EditStartYear->text(), QString("1980"));
  }

  // The link also runs backwards, as 2100 - 99 = 2001, and setting the start box must not disturb
  // the text typed in the end box.
  void EndBoxSetsStartBox() {
    TYearSetForm form(nullptr);
    form.EditEndYear->selectAll();
    QTest::keyClicks(form.EditEndYear, "2100");
    QCOMPARE(form.EditStartYear->text(), QString("2001"));
    QCOMPARE(form.EditEndYear->text(), QString("2100"));
  }

  void LeadingZeroIsDropped_data() {
    QTest::addColumn<bool>("startBox");
    QTest::newRow("start box") << true;
    QTest::newRow("end box") << false;
  }
  // The zero is typed on its own first, so a box that kept it would end as 01980 or 02079. Both
  // rows must reach the same pair, since 1980 + 99 = 2079 and 2079 - 99 = 1980.
  void LeadingZeroIsDropped() {
    QFETCH(bool, startBox);
    TYearSetForm form(nullptr);
    QLineEdit* typed = startBox ? form.EditStartYear : form.EditEndYear;
    typed->clear();
    QTest::keyClicks(typed, "0");
    QTest::keyClicks(typed, startBox ? "1980" : "2079");
    QCOMPARE(form.EditStartYear->text(), QString("1980"));
    QCOMPARE(form.EditEndYear->text(), QString("2079"));
  }

  // Clearing a box is a normal step before typing, so it neither changes the other box nor opens
  // an error box; no script is here to answer one.
  void EmptyBoxLeavesTheOtherAlone() {
    TYearSetForm form(nullptr);
    form.EditStartYear->clear();
    QCOMPARE(form.EditEndYear->text(), QString("2049"));
  }

  // Both limits are inclusive, so each is tested together with its nearest refused neighbour: 99
  // and 100, 9900 and 9901.
  void YearBounds_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("99") << "99" << false;
    QTest::newRow("100") << "100" << true;
    QTest::newRow("9900") << "9900" << true;
    QTest::newRow("9901") << "9901" << false;
  }
  void YearBounds() {
    QFETCH(QString, year);
    QFETCH(bool, accepted);
    TYearSetForm form(nullptr);
    form.EditStartYear->setText(year);
    QStringList errors;
    TModalScript script([&](QWidget* box) {
      errors << box->windowTitle() + "|" + BoxText(box);
      ClickButton(box, "&OK");
    });
    // Shown without exec, so the test keeps control and can tell a form that OK closed from one
    // that stayed open. The result alone would not do, because a dialog that was never finished
    // also reads as rejected.
    form.show();
    form.OKBtn->click();
    QCOMPARE(form.result() == QDialog::Accepted, accepted);
    QCOMPARE(form.isVisible(), !accepted);
    if (accepted)
      QVERIFY(errors.isEmpty());
    else
      QCOMPARE(errors, QStringList{"Tolvane 2000 |Error! Starting year must between 100-9900."});
    // A refused year stays in the box for the user to correct.
    QCOMPARE(form.EditStartYear->text(), year);
  }

  void NotANumberShowsTheConversionError() {
    TYearSetForm form(nullptr);
    QStringList errors;
    TModalScript script([&](QWidget* box) {
      errors << BoxText(box);
      ClickButton(box, "&OK");
    });
    // The first error box opens inside this call, before OK is pressed, so the script has to exist
    // already. The empty text is reported only by the OK click below, which gives the two errors
    // their order.
    form.EditStartYear->setText("19x");
    QCOMPARE(form.EditEndYear->text(), QString("2049"));  // the other box keeps its text
    form.EditStartYear->clear();
    form.show();
    form.OKBtn->click();
    QVERIFY(form.isVisible());
    QCOMPARE(errors, (QStringList{"'19x' is not a valid integer value.", "'' is not a valid integer value."}));
  }

  void ConfigurationOkTakesAllSixAndCancelNone_data() {
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
  }
  void ConfigurationOkTakesAllSixAndCancelNone() {
    QFETCH(bool, ok);
    TMainState state;
    state.PatternFile = "C:\\TOLVANE\\Pattern.RVX";
    state.SearchFile = "C:\\TOLVANE\\Search.RVX";
    state.LogFile = "C:\\TOLVANE\\RVXFind.Log";
    // Copied before the dialog opens, to compare against in the Cancel row.
    const TMainState before = state;
    bool hiddenAtStart = false;
    TModalScript script([&](QWidget* dialog) {
      auto* form = qobject_cast<TOptionForm*>(dialog);
      QVERIFY(form);
      hiddenAtStart = !form->PatternFieldsShown();
      QCOMPARE(form->EditPattern->text(), QString("C:\\TOLVANE\\Pattern.RVX"));
      form->Label6DblClick();
      QVERIFY(form->PatternFieldsShown());
      form->EditPattern->setText("C:\\P.RVX");
      form->EditSearch->setText("C:\\S.RVX");
      form->EditRecFile->setText("C:\\LOG\\NEW.LOG");
      // Each flag is set to the opposite of its default, so the OK and Cancel rows cannot both
      // pass with the same outcome.
      form->CheckOnlyExecIf->setChecked(false);
      form->CheckBackUpIf->setChecked(false);
      form->CheckOverWriteRecFile->setChecked(true);
      // Hides the fields again before the button is clicked, so the OK row also proves that edits
      // in hidden fields are taken.
      form->Label6DblClick();
      QVERIFY(!form->PatternFieldsShown());
      (ok ? form->OKBtn : form->CancelBtn)->click();
    });
    Option1Click(nullptr, state);
    // Starts as false, so this also fails when the dialog never opened.
    QVERIFY(hiddenAtStart);
    if (ok) {
      QCOMPARE(state.PatternFile, std::string("C:\\P.RVX"));
      QCOMPARE(state.SearchFile, std::string("C:\\S.RVX"));
      QCOMPARE(state.LogFile, std::string("C:\\LOG\\NEW.LOG"));
      QVERIFY(!state.OnlyExecIf && !state.BackUpIf && state.OverWriteRecFileIf);
    } else {
      QCOMPARE(state.PatternFile, before.PatternFile);
      QCOMPARE(state.SearchFile, before.SearchFile);
      QCOMPARE(state.LogFile, before.LogFile);
      QVERIFY(state.OnlyExecIf && state.BackUpIf && !state.OverWriteRecFileIf);
    }
  }

  // OK writes the fields back even when they were never shown, so they must have been filled from
  // the state; otherwise a plain OK would wipe the paths.
  void ConfigurationOkUntouchedKeepsHiddenPaths() {
    TMainState state;
    state.PatternFile = "C:\\A\\Pattern.RVX";
    state.SearchFile = "C:\\A\\Search.RVX";
    state.LogFile = "C:\\A\\RVXFind.Log";
    TModalScript script([](QWidget* dialog) { qobject_cast<TOptionForm*>(dialog)->OKBtn->click(); });
    Option1Click(nullptr, state);
    QCOMPARE(state.PatternFile, std::string("C:\\A\\Pattern.RVX"));
    QCOMPARE(state.SearchFile, std::string("C:\\A\\Search.RVX"));
    QCOMPARE(state.LogFile, std::string("C:\\A\\RVXFind.Log"));
    QVERIFY(state.OnlyExecIf && state.BackUpIf && !state.OverWriteRecFileIf);
  }

  // The log picker lists logs first (RVXFind.Log among them), then every file; pattern files are
  // no choice of their own there.
  void LogPickerOffersLogsFirst() {
    tolvane::test::TAppDrive drive;
    drive.Write("TOLVANE/RVXFind.Log", "x");
    TOptionForm form(nullptr);
    form.EditRecFile->setText("C:\\TOLVANE\\RVXFind.Log");
    QStringList filters;
    form.ChooseInDialog = [&](QFileDialog& dialog) -> std::optional<QString> {
      filters = dialog.nameFilters();
      return std::nullopt;
    };
    form.SpeedButton3->click();
    QCOMPARE(filters.size(), 2);
    QVERIFY2(filters.value(0).startsWith("Log Files (*.Log", Qt::CaseInsensitive), qPrintable(filters.join(" | ")));
    QVERIFY2(filters.value(1).startsWith("All Files (*"), qPrintable(filters.join(" | ")));
    QVERIFY(!filters.join(" ").contains("RVX", Qt::CaseInsensitive));
  }

  void FixQuestionAnswers_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << "&Yes" << int(TFixAnswer::Yes);
    QTest::newRow("No") << "&No" << int(TFixAnswer::No);
    QTest::newRow("Yes all") << "Yes &all" << int(TFixAnswer::YesAll);
    QTest::newRow("No All") << "N&o All" << int(TFixAnswer::NoAll);
    // An empty name stands for closing the window, which has its own answer and is not folded into
    // No.
    QTest::newRow("closed") << "" << int(TFixAnswer::Closed);
  }
  void FixQuestionAnswers() {
    QFETCH(QString, button);
    QFETCH(int, answer);
    QString caption, label;
    TModalScript script([&](QWidget* dialog) {
      caption = dialog->windowTitle();
      label = BoxText(dialog);
      if (button.isEmpty())
        dialog->close();
      else
        ClickButton(dialog, button);
    });
    QCOMPARE(int(AskFixQuestion(nullptr, "Problem found in file C:\\A.EXE at position 7,Do you want to fix it now?")),
             answer);
    QCOMPARE(caption, QString("Infomation"));
    QCOMPARE(label, QString("Problem found in file C:\\A.EXE at position 7,Do you want to fix it now?"));
  }

  // Esc counts as the Cancel button, but closing the window gives Closed, so callers can tell the
  // two apart.
  void IndirectQuestionAnswers_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::newRow("Indirectly Modify") << "&Indirectly Modify" << int(TModAnswer::Modify);
    QTest::newRow("Skip") << "&Skip" << int(TModAnswer::Skip);
    QTest::newRow("Cancel") << "&Cancel" << int(TModAnswer::Cancel);
    QTest::newRow("Esc") << "Esc" << int(TModAnswer::Cancel);
    QTest::newRow("closed") << "" << int(TModAnswer::Closed);
  }
  void IndirectQuestionAnswers() {
    QFETCH(QString, how);
    QFETCH(int, answer);
    QString caption, memo;
    TModalScript script([&](QWidget* dialog) {
      caption = dialog->windowTitle();
      memo = qobject_cast<TModAskBox*>(dialog)->Memo1->toPlainText();
      if (how == "Esc")
        QTest::keyClick(dialog, Qt::Key_Escape);
      else if (how.isEmpty())
        dialog->close();
      else
        ClickButton(dialog, how);
    });
    QCOMPARE(int(AskIndirectQuestion(nullptr, "file \"C:\\WIN\\SYS.DLL\" ")), answer);
    QCOMPARE(caption, QString("Indirectly Modify File"));
    QVERIFY(memo.endsWith("To do this click, \"Fix file indirect"));
  }

  void MessageBoxKinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Warning") << int(TMsgKind::Warning) << "Warning";
    QTest::newRow("Error") << int(TMsgKind::Error) << "Error";
    QTest::newRow("Information") << int(TMsgKind::Information) << "Information";
    QTest::newRow("Confirm") << int(TMsgKind::Confirm) << "Confirm";
  }
  // The kind changes only the caption; the buttons and the answer must be the same in all four
  // rows.
  void MessageBoxKinds() {
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QString seenCaption;
    QStringList buttons;
    TModalScript script([&](QWidget* box) {
      seenCaption = box->windowTitle();
      for (auto* button : box->findChildren<QPushButton*>()) buttons << button->text();
      ClickButton(box, "&Retry");
    });
    const TMsgButton answer = ShowMessageBox(nullptr, TMsgKind(kind), "Can not backup file A to B.",
                                             TMsgButton::Cancel | TMsgButton::Retry | TMsgButton::Ignore);
    QCOMPARE(int(answer), int(TMsgButton::Retry));
    QCOMPARE(seenCaption, caption);
    // The button set is a combination of flags and carries no order, so the box itself decides the
    // order checked here.
    QCOMPARE(buttons, (QStringList{"&Cancel", "&Retry", "&Ignore"}));
  }

  // Cancel comes back although only Yes and No were offered, so a caller must handle it whatever
  // buttons it asks for.
  void MessageBoxClosedAnswersCancel() {
    TModalScript script([](QWidget* box) { box->close(); });
    QCOMPARE(int(ShowMessageBox(nullptr, TMsgKind::Confirm, "Go on?", TMsgButton::Yes | TMsgButton::No)),
             int(TMsgButton::Cancel));
    TModalScript escape([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    QCOMPARE(int(ShowMessageBox(nullptr, TMsgKind::Warning, "Go on?", TMsgButton::Yes | TMsgButton::No)),
             int(TMsgButton::Cancel));
  }
};

// Only a factory is stored during static initialisation; the test object is created when that
// factory is called.
TOLVANE_APP_TEST(TDialogsTest)
#include "DialogsTest.moc"
