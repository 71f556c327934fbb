#include "app/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>

namespace tolvane::app {

namespace {

// The handler only writes a byte here; the event loop reads it and closes the window.
int signalPipe[2] = {-1, -1};
constexpr int kStopSignals[] = {SIGTERM, SIGHUP};

extern "C" void OnStopSignal(int) {
  const int saved = errno;
  const char byte = 1;
  (void)!write(signalPipe[1], &byte, 1);  // a full pipe already holds a request
  errno = saved;
}

void SetHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

TStopSignals::TStopSignals(QWidget& window) : window_(window) {
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;  // then the signals end the program as before
  notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TStopSignals::Arrived);
  SetHandler(OnStopSignal);
}

TStopSignals::~TStopSignals() {
  if (!notifier_) return;
  SetHandler(SIG_DFL);
  delete notifier_;
  for (int& fd : signalPipe) {
    close(fd);
    fd = -1;
  }
}

void TStopSignals::Arrived() {
  char bytes[64];
  while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
  }
  // During a run the window's close stops it and ends the program when it is over.
  window_.close();
  // A box that waits for an answer is closed otherwise (Cancel; No at the fix question), so no
  // answer given after the signal fixes anything, and the stopped run ends at its next event point.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible() && dialog->isModal())
      dialog->reject();
}

}  // namespace tolvane::app
