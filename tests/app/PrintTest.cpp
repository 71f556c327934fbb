// Printing the result: through the print dialog to a PDF file, read back with pdftotext; from the
// menu and from the result window alike; Cancel prints nothing.
#include <QFile>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "AppFixture.h"
#include "app/InfoForm.h"
#include "app/MainForm.h"
#include "app/Report.h"
#include "host/Host.h"

using namespace tolvane;
using namespace tolvane::app;
using tolvane::test::TAppDrive;
using tolvane::test::TModalScript;

namespace {

// The PDF's text lines, with each line's runs of blanks as pdftotext lays them out squeezed to
// one blank and the ends trimmed (a PDF keeps glyph positions, not blanks).
QStringList PdfLines(const QString& pdf) {
  QProcess process;
  process.start(TOLVANE_PDFTOTEXT, {"-layout", pdf, "-"});
  if (!process.waitForFinished(30000)) return {"pdftotext did not finish"};
  QStringList lines;
  for (QString line : QString::fromUtf8(process.readAllStandardOutput()).split('\n')) {
    line = line.simplified();
    if (!line.isEmpty()) lines << line;
  }
  return lines;
}

QStringList Simplified(const std::vector<std::string>& lines) {
  QStringList out;
  for (const auto& line : lines) out << QString::fromStdString(line).simplified();
  return out;
}

}  // namespace

class TPrintTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    if (QString(TOLVANE_PDFTOTEXT).isEmpty()) QSKIP("pdftotext is missing (poppler-utils)");
  }

  void ReportIsTitleRulePaneRule() {
    const std::vector<std::string> pane{"Search Y2K without Fix in files \"C:\\*.*\"", "one"};
    const std::vector<std::string> report = ReportLines(pane);
    QCOMPARE(report.size(), size_t(5));
    QCOMPARE(report[0], std::string("      Tolvane 2000 Scan result     "));
    QCOMPARE(report[1], std::string(38, '='));
    QCOMPARE(report[2], pane[0]);
    QCOMPARE(report[4], std::string(38, '='));
    QCOMPARE(ReportLines({}).size(), size_t(3));
  }

  void PrintsThePaneToPdf_data() {
    QTest::addColumn<bool>("fromResultWindow");
    QTest::addColumn<int>("paneLines");
    QTest::newRow("menu") << false << 3;
    QTest::newRow("result window") << true << 3;
    QTest::newRow("empty pane") << false << 0;
    QTest::newRow("several pages") << false << 150;
  }
  void PrintsThePaneToPdf() {
    QFETCH(bool, fromResultWindow);
    QFETCH(int, paneLines);
    TAppDrive drive;
    drive.WriteDriverLine();
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    Host().ClearMessages();
    for (int i = 0; i < paneLines; ++i)
      Host().AppendMessage(i == 1 ? std::string("  1 C:\\DEMO\\CLOCK.EXE,") + std::string(300, 'W')
                                  : "line " + std::to_string(i) + " of the pane");
    QTemporaryDir folder;
    const QString pdf = folder.filePath("report.pdf");
    form.Printer().setOutputFormat(QPrinter::PdfFormat);
    form.Printer().setOutputFileName(pdf);
    int printDialogs = 0;
    TModalScript script([&](QWidget* modal) {
      if (auto* result = qobject_cast<TInfoForm*>(modal)) {
        // From the window's own event loop, so that the print dialog is answered in turn.
        QTimer::singleShot(0, result, [result] {
          result->BtnPrint->click();
          result->BtnOk->click();
        });
      } else if (qobject_cast<QPrintDialog*>(modal)) {
        ++printDialogs;
        qobject_cast<QDialog*>(modal)->accept();
      } else {
        modal->close();
      }
    });
    if (fromResultWindow)
      Host().ShowResult(form.PaneLines());
    else
      form.Printer1->trigger();
    QCOMPARE(printDialogs, 1);
    QVERIFY(QFile::exists(pdf));
    QStringList expected = Simplified(ReportLines(form.PaneLines()));
    QStringList printed = PdfLines(pdf);
    // A line wider than the page goes on in the lines below it, nothing cut.
    if (paneLines > 1) {
      QVERIFY(printed.value(3).startsWith("1 C:\\DEMO\\CLOCK.EXE,WWWW"));
      QString joined = printed.value(3);
      while (printed.size() > 4 && QString(printed[4]).remove('W').isEmpty()) joined += printed.takeAt(4);
      QCOMPARE(joined, expected.value(3));
      printed[3] = expected[3];
    }
    QCOMPARE(printed, expected);
  }

  void MarginsHoldAndLongLinesWrap() {
    // Every word of the page lies at least 15 mm inside its edges, whatever margins the printer
    // had; a long path is broken after one of its backslashes.
    const std::vector<std::string> pane{"  1 C:\\" + std::string(40, 'A') + "\\" + std::string(40, 'B') + "\\" +
                                            std::string(40, 'C') + "\\CLOCK.EXE,968",
                                        std::string(400, 'W')};
    for (const double printerMargin : {3.5, 20.0}) {
      QTemporaryDir folder;
      const QString pdf = folder.filePath("report.pdf");
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      printer.setPageMargins(QMarginsF(printerMargin, printerMargin, printerMargin, printerMargin),
                             QPageLayout::Millimeter);
      PrintLines(printer, ReportLines(pane));
      QProcess process;
      process.start(TOLVANE_PDFTOTEXT, {"-bbox", pdf, "-"});
      QVERIFY(process.waitForFinished(30000));
      const QString boxes = QString::fromUtf8(process.readAllStandardOutput());
      const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)")re");
      const auto size = page.match(boxes);
      QVERIFY(size.hasMatch());
      const double width = size.captured(1).toDouble(), height = size.captured(2).toDouble();
      const double margin = std::max(15.0, printerMargin) / 25.4 * 72 - 0.5;  // points, a little slack
      const QRegularExpression word(
          R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
      QString text;
      int words = 0;
      for (auto it = word.globalMatch(boxes); it.hasNext(); ++words) {
        const auto w = it.next();
        QVERIFY2(w.captured(1).toDouble() >= margin && w.captured(3).toDouble() <= width - margin,
                 qPrintable(w.captured(5)));
        QVERIFY2(w.captured(2).toDouble() >= margin && w.captured(4).toDouble() <= height - margin,
                 qPrintable(w.captured(5)));
        text += w.captured(5);
      }
      QVERIFY(words > 4);  // the long lines took more than one printed line each
      QCOMPARE(text.count('W'), 400);
      QVERIFY(text.contains("CLOCK.EXE,968"));
      QVERIFY(text.contains(QString(40, 'C')));
    }
  }

  void CancelPrintsNothing() {
    TAppDrive drive;
    drive.WriteDriverLine();
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    QTemporaryDir folder;
    const QString pdf = folder.filePath("report.pdf");
    form.Printer().setOutputFormat(QPrinter::PdfFormat);
    form.Printer().setOutputFileName(pdf);
    TModalScript script([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    form.Printer1->trigger();
    QCOMPARE(script.handled, 1);
    QVERIFY(!QFile::exists(pdf));
  }
};

TOLVANE_APP_TEST(TPrintTest)
#include "PrintTest.moc"
