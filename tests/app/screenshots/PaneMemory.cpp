// Measures the desktop program's resident memory around a Scan whose pane has many lines (one
// per instance of a made-up program): at start, while the result window shows the lines, once
// the Scan has ended, and after the next Scan cleared the pane. Not a test: it prints figures
// (VmRSS, and VmHWM for the peak; the C library's heap figures beside them).
// Usage: app_pane_memory [INSTANCES]   (default 1000000; under Xvfb or QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstring>
#include <filesystem>
#include <string>

#include "AppFixture.h"
#include "app/InfoForm.h"
#include "app/MainForm.h"
#include "app/Widgets.h"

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
    if (line.startsWith(field))
      return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').value(0).toLong();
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
  const long hits = argc > 1 ? std::atol(argv[1]) : 1000000;
  TAppDrive drive;
  drive.WriteDriverLine();
  drive.WritePatterns();
  // One instance every 8 bytes: a Scan gives a pane line for each.
  std::string bytes(static_cast<std::size_t>(hits) * 8, '\x90');
  for (long i = 0; i < hits; ++i) bytes.replace(static_cast<std::size_t>(i) * 8, 4, "\xB4\x2A\xCD\x21");
  drive.Write("DEMO/HITS.EXE", bytes);
  bytes = std::string();
  TMainForm form;
  if (!form.FormCreate(false)) return 1;
  form.State().OnlyExecIf = false;
  form.EditDir->setText("C:\\DEMO");
  form.show();
  Settle(200);
  Report("start");

  int results = 0;
  TModalScript script([&results](QWidget* modal) {
    if (auto* result = qobject_cast<TInfoForm*>(modal)) {
      Settle(200);
      Report(++results == 1 ? "result window open" : "its result window open");
      result->BtnOk->click();
    } else {
      std::printf("(answered %s with its default)\n", qPrintable(modal->objectName()));
      modal->close();
    }
  });
  form.EBSearchOnly->click();
  Settle(200);
  std::printf("%zu pane lines\n", form.PaneLines().size());
  Report("the Scan has ended");
#if defined(__GLIBC__)
  malloc_trim(0);  // whatever the program left for the C library to give back
  Report("trimmed once more");
#endif

  // The next run clears the pane.
  std::filesystem::remove(drive.C() / "DEMO" / "HITS.EXE");
  form.State().LogFile.clear();
  form.EBSearchOnly->click();
  Settle(200);
  std::printf("%zu pane lines\n", form.PaneLines().size());
  Report("after the next Scan");
  return 0;
}
