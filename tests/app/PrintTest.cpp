// Printing the result: through the print dialog to a PDF file, read back with pdftotext; from the
// menu and from the result window alike; Cancel prints nothing.
#include <QFile>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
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
    // A line wider than the page is neither wrapped nor cut by the report: the page clips it.
    if (paneLines > 1) {
      QVERIFY(printed.value(3).startsWith("1 C:\\DEMO\\CLOCK.EXE,WWWW"));
      QVERIFY(printed.value(3).size() < expected.value(3).size());
      printed[3] = expected[3];
    }
    QCOMPARE(printed, expected);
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
