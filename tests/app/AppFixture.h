#pragma once
// What the desktop tests share: a drive C: in a temporary folder with the program in C:\TOLVANE,
// and a script that answers the modal windows as they open.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "support/TempDir.h"

class QWidget;

namespace tolvane::test {

// A fresh drive: C: is a temporary folder, the program lives in C:\TOLVANE.
class TAppDrive {
 public:
  TAppDrive();
  ~TAppDrive();
  std::filesystem::path C() const { return temp_.path() / "drive_c"; }
  // Writes a file below C: (relative host path, "/" separated).
  void Write(const std::string& relative, std::string_view contents) const;
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // The absolute host path of a folder or file below C: (relative host path, "" for C: itself).
  QString HostPath(const std::string& relative) const;
  void WriteDriverLine() const;  // C:\Config.sys with the clock driver's line
  // C:\TOLVANE\Pattern.RVX with the one test pattern B4 2A CD 21 -> B4 2A CD 22.
  void WritePatterns() const;

 private:
  TTempDir temp_;
};

// Answers each modal window once, as it becomes the active modal widget. The handler must close
// it (click a button, accept, reject).
class TModalScript : public QObject {
  Q_OBJECT
 public:
  explicit TModalScript(std::function<void(QWidget*)> handler);
  int handled = 0;

 private:
  void Poll();
  std::function<void(QWidget*)> handler_;
  QTimer timer_;
};

// The text of a message box (TMessageBoxForm) or the label of a question dialog.
QString BoxText(QWidget* box);
// Clicks the push button whose text is this one (with its "&").
void ClickButton(QWidget* dialog, const QString& text);

void RegisterTests(std::function<QObject*()> make);
std::vector<std::function<QObject*()>>& RegisteredTests();

}  // namespace tolvane::test

// Adds a test class to the program's run.
#define TOLVANE_APP_TEST(Class)                                                                   \
  namespace {                                                                                     \
  const bool registered_##Class = (tolvane::test::RegisterTests([] { return new Class; }), true); \
  }
