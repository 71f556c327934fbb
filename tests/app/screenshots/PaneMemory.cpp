// Measures the desktop program's resident memory around a pane of many lines: at start, with the
// pane full, while the result window shows the lines, after it closed, and after the pane was
// cleared for the next run. Not a test: it prints figures (VmRSS, and VmHWM for the peak).
// Usage: app_pane_memory [LINES]   (default 1000000; under Xvfb or QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstring>
#include <string>

#include "AppFixture.h"
#include "app/InfoForm.h"
#include "app/MainForm.h"
#include "app/MainHost.h"

using namespace tolvane::app;
using tolvane::test::TAppDrive;
using tolvane::test::TModalScript;

namespace {

void Settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// "VmRSS:  123456 kB" -> 123456
long StatusKb(const char* field) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').value(0).toLong();
  return -1;
}

void Report(const char* when) {
  std::printf("%-22s VmRSS %7.1f MB   VmHWM %7.1f MB", when, StatusKb("VmRSS:") / 1024.0, StatusKb("VmHWM:") / 1024.0);
#if defined(__GLIBC__)
  const struct mallinfo2 heap = mallinfo2();  // what the program holds, against what it was given
  std::printf("   heap in use %7.1f MB, free %7.1f MB, mapped %7.1f MB", heap.uordblks / 1048576.0,
              heap.fordblks / 1048576.0, heap.hblkhd / 1048576.0);
#endif
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
  TAppDrive drive;
  drive.WriteDriverLine();
  TMainForm form;
  if (!form.FormCreate(false)) return 1;
  form.show();
  Settle(200);
  Report("start");

  TMainHost host(form);
  host.UpdateCommands(true);  // a run: the pane takes its lines at its repaint turns
  char line[160];
  for (long i = 0; i < lines; ++i) {
    std::snprintf(line, sizeof line, "%5ld C:\\DEMO\\GAMES\\PROGRAM%ld.EXE, offset %08lX   Modified", i % 10000, i,
                  i * 37);
    host.AppendMessage(line);
  }
  host.UpdateCommands(false);  // the end of the run shows every line
  Settle(200);
  Report("pane full");

  TModalScript script([](QWidget* modal) {
    Settle(200);
    Report("result window open");
    if (auto* result = qobject_cast<TInfoForm*>(modal)) result->BtnOk->click();
    else modal->close();
  });
  host.ShowResult(form.PaneLines());
  Settle(200);
  Report("result window closed");
  malloc_trim(0);  // whatever the program left for the C library to give back
  Report("trimmed once more");

  host.ClearMessages();
  Settle(200);
  Report("pane cleared");
  return 0;
}
