/*
 * Gives the desktop tests their own drive C: and a way to answer modal windows that would
 * otherwise block them. TAppDrive points the program's process-wide paths into a temporary folder,
 * while TModalScript polls from a timer that keeps firing inside a modal window's own event loop.
 * Test classes are collected as factories, so none is constructed until its factory is called.
 */
#include "AppFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "platform/DosFs.h"
#include "settings/MainState.h"

namespace tolvane::test {

TAppDrive::TAppDrive() {
  std::filesystem::create_directories(C() / "TOLVANE");
  dos::SetProgramHostPath((C() / "TOLVANE" / "tolvane2000").string());
  dos::ResetDrives((C() / "TOLVANE").string());
  ResetHomepath();
}

// Runs before temp_ is destroyed, so the home path is reset while the folder still exists.
TAppDrive::~TAppDrive() { ResetHomepath(); }

void TAppDrive::Write(const std::string& relative, std::string_view contents) const {
  temp_.Write("drive_c/" + relative, contents);
}

std::string TAppDrive::Read(const std::string& relative) const { return temp_.Read("drive_c/" + relative); }

bool TAppDrive::Exists(const std::string& relative) const { return std::filesystem::exists(C() / relative); }

QString TAppDrive::HostPath(const std::string& relative) const {
  return QFileInfo(QString::fromStdString((C() / relative).string())).absoluteFilePath();
}

void TAppDrive::WriteDriverLine() const { Write("Config.sys", "FILES=30\r\nDEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\r\n"); }

void TAppDrive::WritePatterns() const {
  Write("TOLVANE/Pattern.RVX",
        "; test patterns\r\n"
        "@ S1\r\n"
        "CD 21\r\n"
        "# GETDATE 1\r\n"
        "B4 2A CD 21\r\n"
        "B4 2A CD 22\r\n");
}

TModalScript::TModalScript(std::function<void(QWidget*)> handler) : handler_(std::move(handler)) {
  connect(&timer_, &QTimer::timeout, this, &TModalScript::Poll);
  timer_.start(5);
}

void TModalScript::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible() || modal->property("scripted").toBool()) return;
  // Marked before the handler runs, because the handler may spin the event loop and let the timer
  // poll the same window again.
  modal->setProperty("scripted", true);
  ++handled;
  handler_(modal);
}

QString BoxText(QWidget* box) {
  // A box that breaks its own lines keeps the text as it was given.
  if (const QVariant given = box->property("boxText"); given.isValid()) return given.toString();
  for (const char* name : {"Text", "LabelStr", "LabelAsk"})
    if (auto* label = box->findChild<QLabel*>(name)) return label->text();
  return {};
}

void ClickButton(QWidget* dialog, const QString& text) {
  for (auto* button : dialog->findChildren<QPushButton*>())
    if (button->text() == text) {
      // Returns right after the click, which may already have closed the dialog.
      button->click();
      return;
    }
  QTest::qFail(qPrintable("no button " + text + " in " + dialog->objectName()), __FILE__, __LINE__);
  // Closes the dialog after the failure, since a modal call left open would hang the run.
  dialog->close();
}

std::vector<std::function<QObject*()>>& RegisteredTests() {
  // A local static, so it exists however early another file's static initialiser registers a test.
  static std::vector<std::function<QObject*()>> tests;
  return tests;
}

void RegisterTests(std::function<QObject*()> make) { RegisteredTests().push_back(std::move(make)); }

}  // namespace tolvane::test
