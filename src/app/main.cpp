// tolvane2000: the desktop program. Sets the title, creates the main window (splash, defaults,
// driver gate) and runs the event loop.
#include <QApplication>

#include "app/AppText.h"
#include "app/MainForm.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The title names the program in the task list; it is not set as the display name, which the
  // window system would append to every caption.
  application.setApplicationName(tolvane::app::FromBytes(tolvane::app::kAppTitle));
  tolvane::app::TMainForm form;
  if (!form.FormCreate()) return 0;
  form.show();
  return application.exec();
}
