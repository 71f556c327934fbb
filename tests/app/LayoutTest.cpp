// How the desktop's windows hold what they show: the fix question with paths from ordinary to
// very long, Configuration with its pattern-file fields shown and hidden, and the Help window
// beside the main window, wrapped to its width.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTextBrowser>

#include "AppFixture.h"
#include "app/CodePane.h"
#include "app/HelpViewer.h"
#include "app/InfoBoxForm.h"
#include "app/InfoForm.h"
#include "app/LinesView.h"
#include "app/MainForm.h"
#include "app/OptionForm.h"
#include "app/Widgets.h"

using namespace tolvane;
using namespace tolvane::app;
using tolvane::test::BoxText;
using tolvane::test::TAppDrive;

namespace {

// The position is fixed at 968, so the checks below can look for "atposition968" whatever the
// path. The comma before "Do" has no blank after it.
QString Question(const QString& path) {
  return "Problem found in file " + path + " at position 968,Do you want to fix it now?";
}

// Every visible child lies inside the window.
void ExpectInside(QWidget* window) {
  const QRect inside = window->rect();
  // A child's geometry is relative to its parent, so only direct children can be compared with the
  // window's own rectangle. A failing check returns from this helper alone; the calling test
  // records the failure and runs on.
  for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isVisibleTo(window))
      QVERIFY2(inside.contains(child->geometry()),
               qPrintable(child->objectName() + " " + child->metaObject()->className()));
}

}  // namespace

class TLayoutTest : public QObject {
  Q_OBJECT
 private slots:
  // The flag says which layout to expect: true for the plain box with the path uncut, false for a
  // shortened label with a Details button.
  void FixQuestionShowsTheFileNameWhateverThePath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("whole");  // the whole path stands in the label
    QTest::newRow("ordinary") << "C:\\DEMO\\DOSDATE.COM" << true;
    QTest::newRow("long, broken at backslashes") << "C:\\PROGRAMS\\ACCOUNTING\\LEDGER\\YEAREND\\DOSDATE.COM" << true;
    // That is 3 + 12 * 17 + 11 = 218 characters, so folders have to be left out of the label
    // although the file name itself is short.
    QTest::newRow("very long") << "C:\\" + QString("A_PROGRAM_FOLDER\\").repeated(12) + "DOSDATE.COM" << false;
    QTest::newRow("one very long name") << "C:\\DEMO\\" + QString("N").repeated(150) + ".COM" << false;
  }
  void FixQuestionShowsTheFileNameWhateverThePath() {
    QFETCH(QString, path);
    QFETCH(bool, whole);
    TInfoBoxForm form(nullptr, Question(path));
    form.show();
    // The label carries its own line breaks, so splitting at them gives the lines just as they are
    // shown and measured below.
    const QStringList lines = form.LabelStr->text().split('\n');
    // Blanks at the breaks are dropped: compare without blanks (paths here have none).
    const QString shown = lines.join("").remove(' ');
    const QString name = path.mid(path.lastIndexOf('\\') + 1);
    // The file name: whole when a line holds it, else its start and its extension.
    QVERIFY2(shown.contains(name.size() < 40 ? name : name.left(8)), qPrintable(shown));
    // With blanks removed, the extension must stand directly before the position, as in
    // ".COMatposition968". A name cut in the middle passes; one that lost its end does not.
    QVERIFY(shown.contains(name.mid(name.lastIndexOf('.')) + "atposition968"));
    QVERIFY(shown.contains("atposition968"));
    // This checks both directions: a path marked whole must not be shortened, and one that is not
    // must really have been cut.
    QCOMPARE(shown.contains(path), whole);
    const QFontMetrics metrics = form.LabelStr->fontMetrics();
    // Line count times line spacing must fit the label's height, or the last line, which holds the
    // question, would be clipped.
    QVERIFY(int(lines.size()) * metrics.lineSpacing() <= form.LabelStr->height());
    for (const QString& line : lines)
      QVERIFY2(metrics.horizontalAdvance(line) <= form.LabelStr->width(), qPrintable(line));
    // BoxText has to give the full question even where the label shows a shortened one.
    QCOMPARE(BoxText(&form), Question(path));
    if (whole) {
      // The designed box, nothing added.
      QCOMPARE(form.size(), QSize(366, 148));
      QVERIFY(!form.BtnDetails);
      return;
    }
    QCOMPARE(form.LabelStr->toolTip(), path);
    // Details holds the whole path; closed, the box keeps its designed size.
    QCOMPARE(form.size(), QSize(366, 148));
    // The pointer is tested first, because the button does not exist in a box that shows the whole
    // path.
    QVERIFY(form.BtnDetails && form.BtnDetails->isVisible());
    QVERIFY(form.Details()->Pane()->toPlainText().contains(path));
    // The pane already holds its text while it is hidden; the click below only has to reveal it
    // and let the box grow.
    QVERIFY(!form.Details()->Pane()->isVisible());
    form.BtnDetails->click();
    QVERIFY(form.Details()->Pane()->isVisible());
    QVERIFY(form.height() > 148);
    ExpectInside(&form);
  }

  // With a shortened path, Details starts with a "File: " line and a blank line before the code.
  // With an ordinary path it holds the code alone.
  void FixQuestionDetailsHoldThePathAndTheCode() {
    const QString path = "C:\\" + QString("A_PROGRAM_FOLDER\\").repeated(12) + "DOSDATE.COM";
    TInfoBoxForm form(nullptr, Question(path), "MOV AH,2A\nINT 21");
    QCOMPARE(form.Details()->Pane()->toPlainText(), "File: " + path + "\n\nMOV AH,2A\nINT 21");
    TInfoBoxForm ordinary(nullptr, Question("C:\\DEMO\\DOSDATE.COM"), "MOV AH,2A");
    QCOMPARE(ordinary.Details()->Pane()->toPlainText(), QString("MOV AH,2A"));
  }

  void ConfigurationGrowsForItsPatternFieldsAndShrinksBack() {
    TOptionForm form(nullptr);
    form.show();
    const QSize designed = form.size();
    QCOMPARE(designed, QSize(355, 200));
    const QRect okDesigned = form.OKBtn->geometry();
    // The same call toggles the fields: the first shows them, the second, further down, hides them
    // again.
    form.Label6DblClick();
    QVERIFY(form.PatternFieldsShown());
    QVERIFY(form.height() > designed.height());
    ExpectInside(&form);
    for (QWidget* field : {static_cast<QWidget*>(form.EditPattern), static_cast<QWidget*>(form.EditSearch)})
      for (QWidget* button : {static_cast<QWidget*>(form.OKBtn), static_cast<QWidget*>(form.CancelBtn)})
        QVERIFY(!field->geometry().intersects(button->geometry()));
    for (QLabel* label : {form.LabelEditPattern, form.LabelEditSearch}) {
      // The rectangle is 1000 high so that height sets no limit: the text wraps at the label's
      // real width and the result tells how much room it needs.
      const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1000),
                                                             Qt::TextWordWrap | Qt::AlignRight, label->text());
      QVERIFY2(needed.height() <= label->height() && needed.width() <= label->width(), qPrintable(label->text()));
    }
    form.Label6DblClick();
    QVERIFY(!form.PatternFieldsShown());
    // Size and button position are compared with the values taken before the first toggle, so
    // growing and shrinking must cancel out exactly.
    QCOMPARE(form.size(), designed);
    QCOMPARE(form.OKBtn->geometry(), okDesigned);
  }

  void HelpGoesBesideTheMainWindow_data() {
    QTest::addColumn<QRect>("mainFrame");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("help");
    const QRect fullHd(0, 0, 1920, 1080);
    // The main window ends at 700 + 520 = 1220, which leaves 700 on the right, enough for the
    // preferred width of 640.
    QTest::newRow("room on the right") << QRect(700, 300, 520, 380) << fullHd << QRect(1220, 300, 640, 520);
    // Only 1920 - 1820 = 100 is left on the right, so the window goes to 1300 - 640 = 660 on the
    // left.
    QTest::newRow("room only on the left") << QRect(1300, 300, 520, 380) << fullHd << QRect(660, 300, 640, 520);
    // Neither side has 640: the right has 1100 - 720 = 380 and the left 200. The wider side wins
    // and the width is cut to 380.
    QTest::newRow("narrower room") << QRect(200, 100, 520, 380) << QRect(0, 0, 1100, 700) << QRect(720, 100, 380, 520);
    // From 600 a height of 520 would end at 1120, below the screen's 1024, so the top moves up to
    // 1024 - 520 = 504.
    QTest::newRow("low on the screen") << QRect(100, 600, 520, 380) << QRect(0, 0, 1280, 1024)
                                       << QRect(620, 504, 640, 520);
    // Both sides have only 140, too little even for a narrowed window. It keeps its full size and
    // overlaps the main window, at 800 - 640 = 160 and 600 - 520 = 80.
    QTest::newRow("no room beside") << QRect(140, 100, 520, 380) << QRect(0, 0, 800, 600) << QRect(160, 80, 640, 520);
  }
  void HelpGoesBesideTheMainWindow() {
    QFETCH(QRect, mainFrame);
    QFETCH(QRect, screen);
    QFETCH(QRect, help);
    const QRect placed = HelpPlacement(mainFrame, screen, QSize(640, 520));
    QCOMPARE(placed, help);
    QVERIFY(screen.contains(placed));
  }

  // A window that grows (the code view) lies wholly on its screen, frame included: at scale 2 a
  // 1920 x 1080 screen is 960 x 540 for the window, less its panel.
  void AGrownWindowFitsItsScreen_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("margins");
    QTest::addColumn<QRect>("room");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("fitted");
    // The margins are what the frame adds to the window: no width and a title bar of 30.
    const QSize title(0, 30);
    QTest::newRow("room enough") << QRect(100, 100, 616, 600) << title << QRect(0, 0, 1920, 1050) << QSize(458, 402)
                                 << QRect(100, 100, 616, 600);
    // 500 + 600 = 1100 passes the room's 1050, so the frame moves up by 50 and keeps its size.
    QTest::newRow("runs off the bottom: moves up") << QRect(100, 500, 616, 600) << title << QRect(0, 0, 1920, 1050)
                                                   << QSize(458, 402) << QRect(100, 450, 616, 600);
    QTest::newRow("scale 2 on full HD: shrinks")
        << QRect(170, 0, 616, 600) << title << QRect(0, 0, 960, 510) << QSize(458, 402) << QRect(170, 0, 616, 510);
    // The least frame height is 402 + 30 = 432. It wins over the room's 300, so here the frame is
    // allowed to be taller than the room.
    QTest::newRow("never below the least size")
        << QRect(0, 0, 616, 600) << title << QRect(0, 0, 800, 300) << QSize(458, 402) << QRect(0, 0, 616, 432);
    QTest::newRow("a room that does not start at 0")
        << QRect(0, 0, 616, 600) << title << QRect(50, 40, 700, 500) << QSize(458, 402) << QRect(50, 40, 616, 500);
  }
  void AGrownWindowFitsItsScreen() {
    QFETCH(QRect, frame);
    QFETCH(QSize, margins);
    QFETCH(QRect, room);
    QFETCH(QSize, minimum);
    QFETCH(QRect, fitted);
    QCOMPARE(FitFrameInRoom(frame, margins, room, minimum), fitted);
  }

  // With the code view open the result window can be resized: the lines and the code share a
  // splitter that takes the room, the buttons stay at the bottom; closed, it is fixed as designed.
  void TheResultWindowWithCodeIsResizable() {
    const std::vector<std::string> lines = {"Scan Y2k In files \"C:\\DEMO\\*.*\"", "  1 C:\\DEMO\\A.EXE,0"};
    TInfoForm result(
        nullptr, lines, [] {}, [](int) { return QString("int 0x21"); });
    result.show();
    QVERIFY(QTest::qWaitForWindowExposed(&result));
    QCOMPARE(result.size(), QSize(458, 322));
    // Equal minimum and maximum sizes are what makes the window fixed; opening the code view must
    // set them apart.
    QCOMPARE(result.minimumSize(), result.maximumSize());
    result.BtnCode->click();
    QVERIFY(result.Code()->IsOpen());
    QVERIFY(result.minimumSize() != result.maximumSize());
    QVERIFY(result.screen()->availableGeometry().contains(result.frameGeometry()));
    QVERIFY(result.Code()->Pane()->isVisible());
    const int codeHeight = result.Code()->Pane()->height();
    result.resize(result.width() + 40, result.height() + 60);
    // The layout may settle only after events are handled, hence the retrying compare. 33 is the
    // strip above the splitter and 36 the one below; at the designed height that leaves 322 - 33 -
    // 36 = 253.
    QTRY_COMPARE(result.CodeSplitter()->height(), result.height() - 33 - 36);
    QVERIFY(result.Code()->Pane()->height() > codeHeight);
    // QRect's bottom is top + height - 1, so the designed button gives 293 + 25 - 1 = 317, which
    // is 322 - 5.
    QCOMPARE(result.BtnOk->geometry().bottom(), result.height() - 5);
    ExpectInside(&result);
    result.BtnCode->click();
    QCOMPARE(result.size(), QSize(458, 322));
    QCOMPARE(result.minimumSize(), result.maximumSize());
    // The position is mapped to the window because the pane sits in the splitter, and its own
    // coordinates are relative to its parent.
    QCOMPARE(result.MemoMsg->mapTo(&result, QPoint(0, 0)), QPoint(2, 33));
    QCOMPARE(result.MemoMsg->size(), QSize(454, 253));
    QCOMPARE(result.BtnOk->geometry(), QRect(249, 293, 75, 25));
  }

  void HelpIsWrappedToItsWidth() {
    TAppDrive drive;
    drive.WriteDriverLine();
    // The 60-letter word and the preformatted line with its run of 150 letters are the hard cases:
    // preformatted text does not normally wrap, and the run has no blank to break at.
    drive.Write("TOLVANE/TOLV2000.HLP", "<html><body><p>" + std::string(60, 'w') +
                                            " words</p><pre>tolvane --drive D=/srv/" + std::string(150, 'x') +
                                            " scan</pre></body></html>");
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.show();
    form.HelpContents1Click();
    auto* help = form.findChild<THelpViewer*>();
    QVERIFY(help && help->isVisible());
    // A maximum of 0 means that there is nothing to scroll sideways.
    QCOMPARE(help->Browser->horizontalScrollBar()->maximum(), 0);
    QVERIFY(help->Browser->document()->idealWidth() <= help->Browser->viewport()->width());
    help->close();
  }
};

TOLVANE_APP_TEST(TLayoutTest)
#include "LayoutTest.moc"
