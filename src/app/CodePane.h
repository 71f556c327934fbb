#pragma once
// The code of an instance in a fixed-size window: a read-only pane in a fixed-pitch font that a
// toggle button opens below the window's designed area and closes again. Closed, the window has
// its designed size; open, it grows downwards (and to the pane's width) by the pane, as far as the
// screen has room. A window that lays the pane out itself hands in its own arrangement.
#include <QSize>
#include <QString>
#include <functional>

class QAbstractButton;
class QPlainTextEdit;
class QWidget;

namespace tolvane::app {

class TCodePane {
 public:
  // A pane of window, hidden; the toggle opens and closes it.
  TCodePane(QWidget* window, QAbstractButton* toggle);

  QPlainTextEdit* Pane() const { return pane_; }
  bool IsOpen() const { return open_; }
  void SetText(const QString& text);
  void SetOpen(bool open);
  // The window places the pane itself: called after the pane was shown or hidden.
  void SetArrangement(std::function<void(bool open)> arrange) { arrange_ = std::move(arrange); }

  // Width and height of the pane when open.
  static constexpr int kWidth = 600;
  static constexpr int kHeight = 240;
  // The least height it keeps on a small screen.
  static constexpr int kMinHeight = 80;

 private:
  QWidget* window_;
  QAbstractButton* toggle_;
  QPlainTextEdit* pane_;
  QSize designed_;
  bool open_ = false;
  std::function<void(bool open)> arrange_;
};

}  // namespace tolvane::app
