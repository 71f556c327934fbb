#pragma once
// Small widgets the windows are made of: pictures and edits that answer clicks and
// double-clicks, the percent bar, and the helpers for fixed, centred windows.
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

namespace tolvane::app {

// A picture (or text) label with click and double-click signals.
class TClickLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void clicked();
  void doubleClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A one-line edit with a double-click signal.
class TDblClickEdit : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;
 signals:
  void doubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The progress bar: a whole percentage centred over a maroon bar on the button face, no border.
class TGauge : public QProgressBar {
 public:
  explicit TGauge(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Limits the physical repaint of one widget to one per 15 ms. Every change schedules an update,
// so the last state is painted as soon as events run again.
class TRepaintLimiter {
 public:
  explicit TRepaintLimiter(QWidget* widget) : widget_(widget) {}
  void Changed();

 private:
  QWidget* widget_;
  QElapsedTimer sinceRepaint_;
};

// The nearest sans-serif to the window fonts: points for the main window, pixels for dialogs.
QFont SansPoints(int points, bool bold = false);
QFont SansPixels(int pixels, bool bold = false);

// Fixed dialog border, given client size, centred on the screen.
void MakeFixedDialog(QWidget* window, const QString& caption, int clientWidth, int clientHeight);
void CenterOnScreen(QWidget* window);
// Places a child at left,top with width x height of its parent's client area.
template <class W>
W* Place(W* widget, int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
  return widget;
}

}  // namespace tolvane::app
