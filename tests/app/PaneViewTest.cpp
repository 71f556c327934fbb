// The main window's pane: lines wider than the pane are broken after backslashes and blanks
// into rows that fit and join back into the line; the pane follows new lines while it stands at
// its end; the selected rows copy as their lines.
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

#include "AppFixture.h"
#include "app/PaneView.h"
#include "app/PaneWrap.h"
#include "app/Widgets.h"

using namespace tolvane::app;

namespace {

struct TWrapped {
  QStringList rows;
  std::vector<std::uint32_t> starts;
};

TWrapped Wrap(const TLineWrapper& wrapper, const std::string& line) {
  TWrapped out;
  wrapper.Breaks(line, out.starts);
  std::size_t from = 0;
  for (std::size_t i = 0; i <= out.starts.size(); ++i) {
    const std::size_t to = i < out.starts.size() ? out.starts[i] : line.size();
    out.rows << QString::fromUtf8(line.data() + from, qsizetype(to - from));
    from = to;
  }
  return out;
}

QStringList Rows(const TPaneView& pane) {
  QStringList rows;
  for (int row = 0; row < pane.RowCount(); ++row) rows << pane.RowText(row);
  return rows;
}

const std::string kLongPath =
    "  3 C:\\DEMO\\OFFICE PROGRAMS OF 1998\\ACCOUNTING AND PAYROLL\\YEAR END\\BACKUP COPIES\\PAYROLL.EXE, 1234 "
    "Modified";

}  // namespace

class TPaneViewTest : public QObject {
  Q_OBJECT
 private slots:
  void LongLinesBreakAfterBackslashesAndBlanks() {
    const TLineWrapper measure(SansPoints(8, true));
    const int width = int(measure.TextWidth("  3 C:\\DEMO\\OFFICE PROGRAMS OF 1998\\")) + 2;
    TLineWrapper wrapper(SansPoints(8, true));
    wrapper.SetWidth(width);
    const std::string noBreak = std::string(300, 'X');
    const std::string utf8 = "C:\\" + std::string(60, 'A') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9" + std::string(60, 'B');
    struct TCase {
      const char* name;
      std::string line;
      bool breaks;
      bool onlyAfterBreakPlaces;
    } cases[] = {
        {"short", "2 File(s) Searched", false, true},
        {"empty", "", false, true},
        {"long path", kLongPath, true, true},
        {"blanks only at the end", "Search Y2K" + std::string(400, ' '), false, true},
        {"no break place", noBreak, true, false},
        {"cut between characters", utf8, true, false},
    };
    for (const TCase& c : cases) {
      const TWrapped wrapped = Wrap(wrapper, c.line);
      QVERIFY2(wrapped.rows.join(QString()) == QString::fromUtf8(c.line.data(), qsizetype(c.line.size())), c.name);
      QVERIFY2((wrapped.rows.size() > 1) == c.breaks, c.name);
      for (const QString& row : wrapped.rows) {
        QVERIFY2(!row.isEmpty() || c.line.empty(), c.name);
        QVERIFY2(measure.TextWidth(row.trimmed().toStdString()) <= width, qPrintable(QString(c.name) + ": " + row));
        QVERIFY2(!row.contains(QChar(0xFFFD)), c.name);  // no character cut in two
      }
      if (c.onlyAfterBreakPlaces)
        for (std::uint32_t start : wrapped.starts)
          QVERIFY2(c.line[start - 1] == '\\' || c.line[start - 1] == ' ', c.name);
    }
    // The long path keeps its folder names whole, each row as full as fits.
    const TWrapped path = Wrap(wrapper, kLongPath);
    QCOMPARE(path.rows.value(0), QString("  3 C:\\DEMO\\OFFICE PROGRAMS OF 1998\\"));
    QVERIFY2(path.rows.last().endsWith("Modified"), qPrintable(path.rows.join('|')));
    // No width yet: nothing breaks.
    wrapper.SetWidth(0);
    QVERIFY(Wrap(wrapper, kLongPath).starts.empty());
  }

  void PaneWrapsToItsWidthAndFollowsTheEnd() {
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) lines.push_back("line " + std::to_string(i));
    lines.push_back(kLongPath);
    TPaneView pane(nullptr, lines);
    pane.setFont(SansPoints(8, true));
    pane.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane.resize(300, 120);
    pane.ShowLines(10);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QCOMPARE(pane.LineCount(), std::size_t(10));
    QCOMPARE(pane.verticalScrollBar()->value(), pane.verticalScrollBar()->maximum());

    pane.ShowLines(lines.size());
    const int rowsOfLongPath = pane.RowCount() - 40;
    QVERIFY(rowsOfLongPath > 1);
    const QScrollBar* bar = pane.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());  // the last row in sight
    QCOMPARE(pane.TopRow() + pane.RowsInSight(), pane.RowCount());
    QStringList joined;
    for (int row = 40; row < pane.RowCount(); ++row) {
      QVERIFY(pane.fontMetrics().horizontalAdvance(pane.RowText(row).trimmed()) <= pane.viewport()->width());
      joined << pane.RowText(row);
    }
    QCOMPARE(joined.join(QString()), QString::fromStdString(kLongPath));
    QCOMPARE(pane.Text().split('\n').size(), 41);
    QCOMPARE(pane.Text().split('\n').last(), QString::fromStdString(kLongPath));

    // Scrolled up, new lines leave it where the user put it.
    pane.verticalScrollBar()->setValue(3);
    lines.push_back("one more");
    pane.ShowLines(lines.size());
    QCOMPARE(pane.TopRow(), 3);

    // Wider, the long path takes fewer rows; the text stays the same.
    const QString before = pane.Text();
    pane.resize(900, 120);
    QTRY_VERIFY(pane.viewport()->width() > 800);  // the resize event
    QVERIFY(pane.RowCount() - 41 < rowsOfLongPath);
    QCOMPARE(pane.Text(), before);
    QCOMPARE(pane.TopRow(), 3);  // the line at the top stays

    pane.Clear();
    QCOMPARE(pane.RowCount(), 0);
    QCOMPARE(pane.Text(), QString());
  }

  // Lines given before the pane is first shown are broken for the width it then has, not for the
  // size a widget has before it is laid out.
  void LinesBeforeTheFirstShowBreakForTheShownWidth() {
    const std::vector<std::string> lines = {"short", kLongPath};
    QWidget window;
    window.resize(600, 200);
    auto* pane = new TPaneView(&window, lines);
    pane->setFont(SansPoints(8, true));
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->setGeometry(0, 0, 500, 150);
    pane->ShowLines(lines.size());
    const QStringList hidden = Rows(*pane);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(Rows(*pane), hidden);
    QVERIFY(hidden.size() >= 3);  // the long path takes two rows or more at this width
    for (const QString& row : hidden)
      QVERIFY(pane->fontMetrics().horizontalAdvance(row.trimmed()) <= pane->viewport()->width());
  }

  void SelectedRowsCopyAsTheirLines() {
    const std::vector<std::string> lines = {"first", kLongPath, "last"};
    TPaneView pane(nullptr, lines);
    pane.setFont(SansPoints(8, true));
    pane.resize(260, 200);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.ShowLines(lines.size());
    const QStringList rows = Rows(pane);
    QVERIFY(rows.size() > 3);
    struct TCase {
      int from, to;
      QString copied;
    } cases[] = {
        {0, 0, "first"},
        {1, int(rows.size()) - 2, QString::fromStdString(kLongPath)},
        {2, 2, rows.value(2)},  // one row of the long line: that row's text
        {int(rows.size()) - 1, 0, "first\n" + QString::fromStdString(kLongPath) + "\nlast"},  // upwards
    };
    for (const TCase& c : cases) {
      pane.SelectRows(c.from, c.to);
      QApplication::clipboard()->clear();
      QTest::keySequence(&pane, QKeySequence::Copy);
      QCOMPARE(QApplication::clipboard()->text(), c.copied);
    }
    QApplication::clipboard()->clear();
    QTest::keySequence(&pane, QKeySequence::SelectAll);
    QTest::keySequence(&pane, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), pane.Text());

    // A click picks a row, Shift+Down takes the next one too.
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, QPoint(10, pane.fontMetrics().lineSpacing() / 2));
    QTest::keyClick(&pane, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(pane.SelectedText(), "first\n" + rows.value(1));
    // A double click on any row of a broken line takes the whole line.
    QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, QPoint(10, 4 + 2 * pane.fontMetrics().lineSpacing() + 2));
    QCOMPARE(pane.SelectedText(), QString::fromStdString(kLongPath));
  }
};

TOLVANE_APP_TEST(TPaneViewTest)
#include "PaneViewTest.moc"
