#include "app/Widgets.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace tolvane::app {

void TClickLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
  QLabel::mousePressEvent(event);
}

void TClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
  QLabel::mouseDoubleClickEvent(event);
}

void TDblClickEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  QLineEdit::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

TGauge::TGauge(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(true);
  setFormat("%p%");
  setAlignment(Qt::AlignCenter);
  setStyleSheet(
      "QProgressBar { border: none; background: palette(button); color: black; text-align: center; }"
      "QProgressBar::chunk { background: maroon; }");
}

void TRepaintLimiter::Changed() {
  widget_->update();
  if (!sinceRepaint_.isValid() || sinceRepaint_.elapsed() >= 15) {
    widget_->repaint();
    sinceRepaint_.restart();
  }
}

QFont SansPoints(int points, bool bold) {
  QFont font("Sans Serif");
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(points);
  font.setBold(bold);
  return font;
}

QFont SansPixels(int pixels, bool bold) {
  QFont font("Sans Serif");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

void MakeFixedDialog(QWidget* window, const QString& caption, int clientWidth, int clientHeight) {
  window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  window->setWindowTitle(caption);
  window->setFixedSize(clientWidth, clientHeight);
  window->setFont(SansPoints(8));
  CenterOnScreen(window);
}

void CenterOnScreen(QWidget* window) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->availableGeometry();
  window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace tolvane::app
