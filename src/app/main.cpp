// tolvane2000: the desktop program. Sets the title, creates the main window (splash, defaults,
// driver gate) and runs the event loop.
#include <QApplication>

#include "app/AppText.h"
#include "app/MainForm.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setApplicationName("tolvane2000");
  application.setApplicationDisplayName(tolvane::app::FromBytes(tolvane::app::kAppTitle).trimmed());
  tolvane::app::TMainForm form;
  if (!form.FormCreate()) return 0;
  form.show();
  return application.exec();
}
