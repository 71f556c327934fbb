// Shows the desktop program's windows on a real display (Xvfb) and saves a picture of each:
// the driver question of a first start, the main window after a Fix run, the fix question, the result window and both
// settings dialogs; then the fix question with its Details open and the result window's code view, over a demo program
// and the shipped pattern file; the fix question about a file deep in long folder names and the file picker.
// scripts/screenshots.sh runs it: app_screenshots OUTPUT_FOLDER; with a second argument "2x" (and QT_SCALE_FACTOR=2) it
// takes the same pictures at twice the pixels (their names end in "-2x"), on a screen of 1920 x 1080, and the top of
// the main window, the toolbar and the pictures, on its own. The help window is shot beside the main window.
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "AppFixture.h"
#include "app/CodePane.h"
#include "app/InfoBoxForm.h"
#include "app/InfoForm.h"
#include "app/LinesView.h"
#include "app/MainForm.h"
#include "app/OptionForm.h"
#include "app/Widgets.h"
#include "app/YearSetForm.h"

using namespace tolvane::app;
using tolvane::test::ClickButton;
using tolvane::test::TAppDrive;
using tolvane::test::TModalScript;

namespace {

QString gFolder;
QString gSuffix;  // "-2x" at twice the density
int gFailures = 0;

void Settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The window as the screen shows it.
void Shoot(QWidget* window, const QString& name) {
  window->raise();
  window->activateWindow();
  Settle(300);
  const QRect frame = window->frameGeometry();
  const QPixmap picture = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  const QString file = gFolder + "/" + name + gSuffix + ".png";
  // A window that does not lie wholly on its screen is a fault the picture would hide.
  if (!window->screen()->availableGeometry().contains(frame)) {
    std::fprintf(stderr, "%s runs off the screen\n", qPrintable(name));
    ++gFailures;
  }
  if (!picture.save(file)) {
    std::fprintf(stderr, "could not save %s\n", qPrintable(file));
    ++gFailures;
  } else {
    std::printf("%s\n", qPrintable(file));
  }
}

std::string Program(int size, std::initializer_list<int> offsets) {
  std::string bytes(size, '\x90');
  for (int offset : offsets) bytes.replace(offset, 4, "\xB4\x2A\xCD\x21");
  return bytes;
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fix question with Details open and the result window's code view, over the demo program
// DATE32.COM and the shipped Pattern.RVX.
bool ShootCode() {
  const QByteArray program = ReadFile(TOLVANE_PROGRAM_DIR "/../DEMO/DATE32.COM");
  const QByteArray patterns = ReadFile(TOLVANE_PROGRAM_DIR "/Pattern.RVX");
  if (program.isEmpty() || patterns.isEmpty()) {
    std::fprintf(stderr, "the demo drive and the pattern files are not built\n");
    return false;
  }
  TAppDrive drive;
  drive.WriteDriverLine();
  drive.Write("TOLVANE/Pattern.RVX", patterns.toStdString());
  drive.Write("DEMO/DATE32.COM", program.toStdString());
  TMainForm form;
  if (!form.FormCreate(false)) return false;
  form.show();
  form.EditDir->setText("C:\\DEMO");
  Settle(300);
  bool details = false;
  bool code = false;
  TModalScript script([&](QWidget* modal) {
    if (auto* question = qobject_cast<TInfoBoxForm*>(modal)) {
      if (question->BtnDetails != nullptr && !details) {
        question->BtnDetails->click();
        Shoot(question, "fix-question-details");
        details = true;
      }
      ClickButton(modal, "&Yes");
    } else if (auto* result = qobject_cast<TInfoForm*>(modal)) {
      if (result->BtnCode != nullptr) {
        result->BtnCode->click();
        // The line of the first instance.
        const QStringList lines = result->MemoMsg->Text().split('\n');
        for (int line = 0; line < lines.size(); ++line)
          if (lines[line].startsWith("  1 ")) {
            result->MemoMsg->SetCurrentLine(line);
            result->MemoMsg->setFocus();
            break;
          }
        Shoot(result, "result-code-view");
        code = true;
      }
      result->BtnOk->click();
    } else {
      modal->close();
    }
  });
  form.EBSearchFix->click();
  return details && code;
}

// The fix question about a program whose folders' names are too long for one line.
bool ShootLongPath() {
  TAppDrive drive;
  drive.WriteDriverLine();
  drive.WritePatterns();
  drive.Write("DEMO/OFFICE PROGRAMS OF 1998/ACCOUNTING AND PAYROLL/YEAR END CLOSING TOOLS/PAYROLL.EXE",
              Program(3000, {200}));
  TMainForm form;
  if (!form.FormCreate(false)) return false;
  form.show();
  form.EditDir->setText("C:\\DEMO");
  Settle(300);
  bool shot = false;
  TModalScript script([&](QWidget* modal) {
    if (modal->objectName() == "TInfoBoxForm" && !shot) {
      Shoot(modal, "fix-question-long-path");
      shot = true;
      ClickButton(modal, "&No");
    } else if (auto* result = qobject_cast<TInfoForm*>(modal)) {
      result->BtnOk->click();
    } else {
      modal->close();
    }
  });
  form.EBSearchFix->click();
  return shot;
}

// The file picker as the "..." beside the file box opens it, once its folder is listed.
bool ShootFilePicker() {
  TAppDrive drive;
  drive.WriteDriverLine();
  drive.Write("DEMO/CLOCK.EXE", Program(6000, {}));
  drive.Write("DEMO/DOSDATE.COM", Program(900, {}));
  drive.Write("DEMO/GAMES/SCORES.COM", Program(2500, {}));
  drive.Write("DEMO/A RATHER LONG NAME FOR A PROGRAM.EXE", Program(12000, {}));
  TMainForm form;
  if (!form.FormCreate(false)) return false;
  form.show();
  form.EditDir->setText("C:\\DEMO\\");
  Settle(300);
  bool shot = false;
  const QString folder = QFileInfo(QString::fromStdString((drive.C() / "DEMO").string())).absoluteFilePath();
  TModalScript script([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    auto* model = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
    if (model) {
      // The picture waits for the model's word that the folder is listed (or for its four entries,
      // when that word came before this script saw the dialog).
      bool listed = false;
      QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog,
                       [&](const QString& path) { listed = listed || QFileInfo(path) == QFileInfo(folder); });
      QEventLoop wait;
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        if (listed || model->rowCount(model->index(folder)) >= 4) wait.quit();
      });
      poll.start(10);
      wait.exec();
      Shoot(dialog, "file-picker");
      shot = true;
    }
    modal->close();
  });
  form.SpeedButton1->click();
  return shot;
}

// The top of the main window at the screen's density (run with QT_SCALE_FACTOR=2).
bool ShootToolbar() {
  TAppDrive drive;
  drive.WriteDriverLine();
  TMainForm form;
  if (!form.FormCreate(false)) return false;
  form.show();
  form.EditDir->setText("C:\\DEMO\\");
  Settle(300);
  const QPixmap top = form.centralWidget()->grab(QRect(0, 0, 506, 148));
  const QString file = gFolder + QString("/toolbar-%1x.png").arg(top.devicePixelRatio());
  if (!top.save(file)) return false;
  std::printf("%s (%dx%d pixels)\n", qPrintable(file), top.width(), top.height());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  gFolder = argc > 1 ? argv[1] : "docs/screenshots";
  if (argc > 2 && QString(argv[2]) == "2x") {
    if (!ShootToolbar()) return 1;
    gSuffix = "-2x";
  }

  {  // a first start without the driver line: the question, then the program ends
    TAppDrive bare;
    TMainForm gate;
    TModalScript answer([](QWidget* modal) {
      Shoot(modal, "driver-question");
      ClickButton(modal, "&No");
    });
    if (gate.FormCreate(false)) return 1;
  }

  bool questionShot = false;
  {  // a Fix run over programs made for the pictures, and the two settings dialogs
    TAppDrive drive;
    drive.WriteDriverLine();
    drive.WritePatterns();
    drive.Write("DEMO/CLOCK.EXE", Program(6000, {310, 4400}));
    drive.Write("DEMO/GAMES/SCORES.COM", Program(2500, {96}));
    drive.Write("DEMO/TOOLS/BACKUP.EXE", Program(9000, {}));

    TMainForm form;
    if (!form.FormCreate(false)) return 1;
    form.show();
    form.EditDir->setText("C:\\DEMO");
    Settle(300);

    TModalScript script([&](QWidget* modal) {
      if (modal->objectName() == "TInfoBoxForm") {
        if (!questionShot) Shoot(modal, "fix-question");
        questionShot = true;
        ClickButton(modal, "&Yes");
      } else if (auto* result = qobject_cast<TInfoForm*>(modal)) {
        Shoot(result, "result-window");
        result->BtnOk->click();
      } else if (auto* options = qobject_cast<TOptionForm*>(modal)) {
        Shoot(options, "configuration");
        options->CancelBtn->click();
      } else if (auto* range = qobject_cast<TYearSetForm*>(modal)) {
        Shoot(range, "set-range");
        range->CancelBtn->click();
      } else {
        modal->close();
      }
    });
    form.EBSearchFix->click();
    Shoot(&form, "main-window");
    form.Option1Click();
    form.SetYear1Click();
    drive.Write("TOLVANE/TOLV2000.HLP", ReadFile(TOLVANE_PROGRAM_DIR "/TOLV2000.HLP").toStdString());
    form.move(form.screen()->availableGeometry().topLeft());
    form.HelpContents1Click();
    if (auto* help = form.findChild<QWidget*>("THelpViewer")) Shoot(help, "help-window");
  }
  const bool codeShot = ShootCode();
  const bool longPathShot = ShootLongPath();
  const bool pickerShot = ShootFilePicker();
  return gFailures == 0 && questionShot && codeShot && longPathShot && pickerShot ? 0 : 1;
}
