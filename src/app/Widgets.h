#pragma once
// Small widgets the windows are made of: pictures and edits that answer clicks and
// double-clicks, the percent bar, and the helpers for fixed, centred windows.
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

class QScreen;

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

// Limits the physical repaint of one widget to one per 15 ms while a run holds it. The widget's
// state is set on every call; its own update requests are held back (a run lets events through
// before every block it reads, which would otherwise paint on every change), and Changed paints
// it at once when its turn has come. Release paints the last state and lets updates through.
class TRepaintLimiter {
 public:
  explicit TRepaintLimiter(QWidget* widget) : widget_(widget) {}
  void Hold();
  void Release();
  // Call after the widget's state was set.
  void Changed();
  bool Held() const { return held_; }
  // True when a change is to be shown now: the widget is not held, or its turn to repaint has come.
  bool Due() const;

 private:
  void PaintNow();
  QWidget* widget_;
  QElapsedTimer sinceRepaint_;
  bool held_ = false;
};

// The nearest sans-serif to the window fonts: points for the main window, pixels for dialogs.
QFont SansPoints(int points, bool bold = false);
QFont SansPixels(int pixels, bool bold = false);

// Fixed dialog border, given client size, centred on the screen.
void MakeFixedDialog(QWidget* window, const QString& caption, int clientWidth, int clientHeight);
// Centred on the screen the window opens on: its parent's, else the primary one.
void CenterOnScreen(QWidget* window);
// The screen a window opens on (its parent's, else the primary one); null without any.
QScreen* ScreenOf(const QWidget* window);

// Where a window of frame `frame` (its client area plus `margins`, the frame's own width and
// height beyond it) goes so that it lies wholly in `room`: a client area larger than the room
// allows shrinks to it (never below `minimum`), then the frame moves onto the room.
QRect FitFrameInRoom(const QRect& frame, const QSize& margins, const QRect& room, const QSize& minimum);
// Places a child at left,top with width x height of its parent's client area.
template <class W>
W* Place(W* widget, int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
  return widget;
}

}  // namespace tolvane::app
