// tolvane2000: the desktop program. Sets the title, creates the main window (splash, defaults,
// driver gate) and runs the event loop. --help and --version answer on standard output and end
// before any window (or display) is needed.
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/AppText.h"
#include "app/MainForm.h"
#include "app/StopSignals.h"
#include "platform/DosFs.h"
#include "platform/UserFolders.h"

namespace {

constexpr const char* kHelp =
    "Usage: tolvane2000 [OPTIONS]\n"
    "Tolvane 2000, the desktop program: finds and fixes two-digit year code in DOS and Windows programs.\n"
    "It works on a DOS drive: drive C: is the folder that holds the program folder, or the folder\n"
    "drives.ini names; \"tolvane drives\" prints the drive table.\n"
    "\n"
    "Options:\n"
    "  -h,--help                   Print this help message and exit\n"
    "  --version                   Display program version information and exit\n"
    "  -platform NAME              Qt platform plugin (xcb, wayland, offscreen, ...)\n"
    "  -display DISPLAY            X display to open\n"
    "  -style STYLE                Qt widget style\n"
    "\n"
    "The command-line program tolvane runs the same commands for scripts and terminals.\n";

// Without a display Qt would abort with its own advice to reinstall; the window system's variables
// (or a platform asked for) say whether there is one to open the window on.
bool HasDisplay(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "-display") == 0) return true;
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

constexpr const char* kNoDisplay =
    "tolvane2000: there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
    "The command-line program tolvane runs the same commands without one: tolvane --help.\n";

// The answer to --help or --version, or null when the line asks for neither.
const char* InfoAnswer(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return kHelp;
    if (std::strcmp(argv[i], "--version") == 0) return "tolvane2000 " TOLVANE_VERSION "\n";
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* answer = InfoAnswer(argc, argv)) {
    std::fputs(answer, stdout);
    return 0;
  }
  if (!HasDisplay(argc, argv)) {
    std::fputs(kNoDisplay, stderr);
    return 1;
  }
  QApplication application(argc, argv);
  // Qt has taken its own options (-platform, -display, -style ...): anything left is none of ours.
  if (const QStringList rest = application.arguments().mid(1); !rest.isEmpty()) {
    std::fprintf(stderr, "tolvane2000: unknown option or argument \"%s\" (tolvane2000 --help lists the options)\n",
                 qPrintable(rest.front()));
    return 64;
  }
  // The title names the program in the task list; it is not set as the display name, which the
  // window system would append to every caption.
  application.setApplicationName(tolvane::app::FromBytes(tolvane::app::kAppTitle));
  // The drive table as the command line has it: the per-user folders of a shared program folder,
  // then drives.ini.
  if (!tolvane::dos::SetUpDrives()) {
    QMessageBox::critical(nullptr, tolvane::app::FromBytes(tolvane::app::kAppTitle),
                          tolvane::app::FromBytes(tolvane::dos::LastErrorText() + "."));
    return 1;
  }
  tolvane::app::TMainForm form;
  if (!form.FormCreate()) return 0;
  // From here SIGTERM and SIGHUP close the window as the user would, stopping a run first. At the
  // splash and the start-up question they still end the program (the Config.sys rewrite there
  // survives a kill).
  const tolvane::app::TStopSignals stopSignals(form);
  form.show();
  return application.exec();
}
