/*
 * Mouse handlers turn left clicks and double-clicks into signals while still passing the events to
 * Qt's own handlers. The gauge paints itself from its value, and the repaint limiter decides when
 * a held widget reaches the screen: Hold, then Changed after each new state, then Release. The
 * remaining functions choose fonts and set a window's size and place, the fixed dialog taking its
 * font and its centring from the others.
 */
#include "app/Widgets.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace tolvane::app {

void TClickLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
  QLabel::mousePressEvent(event);
}

void TClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  // QWidget's double-click handler calls mousePressEvent, so the second press emits doubleClicked
  // and then clicked, after the clicked of the first press.
  if (event->button() == Qt::LeftButton) emit doubleClicked();
  QLabel::mouseDoubleClickEvent(event);
}

void TDblClickEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  // The edit handles the event first, so a slot finds the selection it made already in place.
  QLineEdit::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

TGauge::TGauge(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(true);
  setFormat("%p%");
  setAlignment(Qt::AlignCenter);
}

void TGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect all = rect();
  // Multiplying before dividing keeps the fraction: width 200 at value 37 gives 74 pixels. The max
  // avoids a division by zero when the range is empty.
  const int filled = all.width() * (value() - minimum()) / std::max(1, maximum() - minimum());
  const QRect bar(all.left(), all.top(), filled, all.height());
  const QString text = QString("%1%").arg(value());
  painter.fillRect(all, palette().color(QPalette::Button));
  painter.setPen(Qt::black);
  painter.drawText(all, Qt::AlignCenter, text);
  // Over the bar the text is drawn light, so that it stays readable on maroon.
  painter.setClipRect(bar);
  painter.fillRect(bar, QColor(128, 0, 0));
  painter.setPen(Qt::white);
  painter.drawText(all, Qt::AlignCenter, text);
}

void TRepaintLimiter::Hold() {
  // Holds don't nest: a second Hold changes nothing, and one Release ends them all.
  if (held_) return;
  held_ = true;
  widget_->setUpdatesEnabled(false);
}

void TRepaintLimiter::Release() {
  if (!held_) return;
  held_ = false;
  widget_->setUpdatesEnabled(true);
  widget_->repaint();
  sinceRepaint_.restart();
}

bool TRepaintLimiter::Due() const { return !held_ || !sinceRepaint_.isValid() || sinceRepaint_.elapsed() >= 15; }

void TRepaintLimiter::Changed() {
  // The limit applies whether held or not. With changes at 0, 10 and 16 ms, the first and third
  // paint; the second stays in the widget's state until a later paint.
  if (sinceRepaint_.isValid() && sinceRepaint_.elapsed() < 15) return;
  PaintNow();
}

void TRepaintLimiter::PaintNow() {
  // A widget with updates disabled ignores repaint, so they are enabled just for this one.
  if (held_) widget_->setUpdatesEnabled(true);
  widget_->repaint();
  if (held_) widget_->setUpdatesEnabled(false);
  sinceRepaint_.restart();
}

namespace {

// A narrow face first: the window texts were laid out for a narrow sans-serif, and a wide one
// would be cut at the given control sizes.
QFont Sans() {
  QFont font;
  font.setFamilies({"DejaVu Sans Condensed", "Liberation Sans Narrow", "Arial Narrow", "Sans Serif"});
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace

QFont SansPoints(int points, bool bold) {
  QFont font = Sans();
  font.setPointSize(points);
  font.setBold(bold);
  return font;
}

QFont SansPixels(int pixels, bool bold) {
  QFont font = Sans();
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

void MakeFixedDialog(QWidget* window, const QString& caption, int clientWidth, int clientHeight) {
  window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  window->setWindowTitle(caption);
  // The size must be set before centring, which reads the window's width and height.
  window->setFixedSize(clientWidth, clientHeight);
  window->setFont(SansPoints(8));
  CenterOnScreen(window);
}

QScreen* ScreenOf(const QWidget* window) {
  if (const QWidget* parent = window->parentWidget(); parent && parent->window()->isVisible())
    return parent->window()->screen();
  return QGuiApplication::primaryScreen();
}

QRect FitFrameInRoom(const QRect& frame, const QSize& margins, const QRect& room, const QSize& minimum) {
  QSize client = frame.size() - margins;
  client.setWidth(std::max(minimum.width(), std::min(client.width(), room.width() - margins.width())));
  client.setHeight(std::max(minimum.height(), std::min(client.height(), room.height() - margins.height())));
  // A 400 wide frame at x 900 in a room 0 to 999 ends at 1299, so it moves to x 600. Left and top
  // are corrected last: if the minimum exceeds the room, the top left corner stays in view.
  QRect fitted(frame.topLeft(), client + margins);
  if (fitted.right() > room.right()) fitted.moveRight(room.right());
  if (fitted.bottom() > room.bottom()) fitted.moveBottom(room.bottom());
  if (fitted.left() < room.left()) fitted.moveLeft(room.left());
  if (fitted.top() < room.top()) fitted.moveTop(room.top());
  return fitted;
}

void CenterOnScreen(QWidget* window) {
  QScreen* screen = ScreenOf(window);
  if (!screen) return;
  QRect area = screen->availableGeometry();
  window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace tolvane::app
