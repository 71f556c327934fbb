// Times the desktop program's Scan offscreen: the main window as the program makes it, drive D:
// mapped to a folder, every file searched, and the Scan button clicked. The time runs from the
// click to the result window (the run's last step), which is then closed. Prints the seconds
// and writes the lines the message pane shows to a file for comparison with tolvane scan; says
// on standard error when the pane or the result window shows other lines than the run wrote.
//
// usage: QT_QPA_PLATFORM=offscreen bench_gui_scan PROGRAM_DIR FOLDER LOG_PATH PANE_OUT
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <QToolButton>

#include "app/AppText.h"
#include "app/InfoForm.h"
#include "app/LinesView.h"
#include "app/MainForm.h"
#include "app/PaneView.h"
#include "app/Widgets.h"
#include "platform/DosFs.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s PROGRAM_DIR FOLDER LOG_DOS_PATH PANE_OUT\n", argv[0]);
    return 2;
  }
  QApplication application(argc, argv);
  const std::string programDir = argv[1];
  tolvane::dos::SetProgramHostPath(programDir + "/tolvane2000");
  tolvane::dos::ResetDrives(programDir);
  tolvane::dos::MapDrive('D', argv[2]);

  tolvane::app::TMainForm form;
  if (!form.FormCreate(false)) {
    std::fprintf(stderr, "the program ended at start-up (no driver line in C:\\Config.sys?)\n");
    return 1;
  }
  form.State().OnlyExecIf = false;
  form.State().LogFile = argv[3];
  tolvane::dos::DeleteFile(form.State().LogFile);
  form.EditDir->setText("D:\\");
  form.show();

  using TClock = std::chrono::steady_clock;
  TClock::time_point started;
  TClock::time_point ended;
  QString resultText;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    if (ended == TClock::time_point{}) ended = TClock::now();
    if (auto* result = qobject_cast<tolvane::app::TInfoForm*>(modal)) resultText = result->MemoMsg->Text();
    modal->close();  // the result window, or any box: the run is over
  });
  closer.start(1);
  started = TClock::now();
  form.EBSearchOnly->click();
  if (ended == TClock::time_point{}) ended = TClock::now();

  const QString written = tolvane::app::JoinedLines(form.PaneLines());
  const QString shown = form.MemoMsg->Text();
  if (shown != written) std::fprintf(stderr, "the message pane shows other lines than the run wrote\n");
  if (resultText != written) std::fprintf(stderr, "the result window shows other lines than the run wrote\n");
  std::ofstream pane(argv[4], std::ios::binary);
  if (!shown.isEmpty()) pane << shown.toStdString() << '\n';  // as UTF-8, as the pane shows it
  std::printf("%.3f\n", std::chrono::duration<double>(ended - started).count());
  return 0;
}
