// Files with long DOS paths, up to the longest a DOS path may be: the fix question names the
// whole path and still asks its question, Yes fixes the file, the log names it whole, and Undo
// brings it back.
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "AppFixture.h"
#include "app/CodePane.h"
#include "app/InfoBoxForm.h"
#include "app/MainForm.h"
#include "app/Widgets.h"

using namespace tolvane;
using namespace tolvane::app;
using tolvane::test::ClickButton;
using tolvane::test::TAppDrive;
using tolvane::test::TModalScript;

namespace {

const std::string kHit = "\xB4\x2A\xCD\x21";
const std::string kFixed = "\xB4\x2A\xCD\x22";

// A host path below C: whose DOS path has the given length, in folders of at most 60 characters.
std::string OfDosLength(std::size_t length, std::string& dosPath) {
  const std::string name = "DATE32.COM";
  std::size_t left = length - std::string("C:\\").size() - name.size();
  std::string relative;
  dosPath = "C:\\";
  for (char letter = 'A'; left > 0; ++letter) {
    const std::size_t folder = std::min<std::size_t>(60, left - 1);
    relative += std::string(folder, letter) + "/";
    dosPath += std::string(folder, letter) + "\\";
    left -= folder + 1;
  }
  dosPath += name;
  return relative + name;
}

}  // namespace

class TLongPathTest : public QObject {
  Q_OBJECT
 private slots:
  void FixAsksTheWholeQuestionAndFixes_data() {
    QTest::addColumn<int>("length");
    for (int length : {214, 235, 239, 255}) QTest::newRow(qPrintable(QString::number(length))) << length;
  }
  void FixAsksTheWholeQuestionAndFixes() {
    QFETCH(int, length);
    std::string dosPath;
    const std::string relative = OfDosLength(static_cast<std::size_t>(length), dosPath);
    QCOMPARE(dosPath.size(), static_cast<std::size_t>(length));
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    std::string original(600, '\x90');
    original.replace(100, kHit.size(), kHit);
    drive.Write(relative, original);

    QStringList shown;
    QString askedPath, details;
    int questions = 0;
    TModalScript script([&](QWidget* modal) {
      if (auto* question = qobject_cast<TInfoBoxForm*>(modal)) {
        ++questions;
        shown << question->LabelStr->text();
        askedPath = question->Path();
        if (question->Details()) details = question->Details()->Pane()->toPlainText();
        ClickButton(modal, "&Yes");
      } else {
        modal->close();
      }
    });
    TMainForm form;
    QVERIFY(form.FormCreate(false));
    form.EditDir->setText("C:\\");
    form.SearchFix1->trigger();

    QCOMPARE(questions, 1);
    const QString label = shown.front();
    // The label holds the question whole: its start, the position and what it asks.
    QVERIFY2(label.startsWith("Problem found in file "), qPrintable(label));
    QVERIFY2(label.simplified().endsWith(" at position 68,Do you want to fix it now?"), qPrintable(label));
    QCOMPARE(askedPath, QString::fromStdString(dosPath));
    // Where the label leaves out part of the path, Details names it whole.
    if (!QString(label).remove('\n').contains(askedPath)) QVERIFY(details.contains(askedPath));
    std::string fixed = original;
    fixed.replace(100, kFixed.size(), kFixed);
    QCOMPARE(drive.Read(relative), fixed);
    QVERIFY(drive.Read("TOLVANE/RVXFind.Log").find("Find In " + dosPath + " at 68, (GETDATE)") != std::string::npos);

    form.UndoFix1->trigger();
    QCOMPARE(drive.Read(relative), original);
    const std::string restored = "File \"" + dosPath + "\" has been restored at position 103";
    bool seen = false;
    for (const std::string& line : form.PaneLines()) seen = seen || line == restored.substr(0, 255);
    QVERIFY(seen);
  }
};

TOLVANE_APP_TEST(TLongPathTest)
#include "LongPathTest.moc"
