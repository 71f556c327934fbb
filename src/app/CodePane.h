#pragma once
// The code of an instance in a fixed-size window: a read-only pane in a fixed-pitch font that a
// toggle button opens below the window's designed area and closes again. Closed, the window has
// its designed size; open, it grows downwards (and to the pane's width) by the pane.
#include <QSize>
#include <QString>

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

  // Width and height of the pane when open.
  static constexpr int kWidth = 600;
  static constexpr int kHeight = 240;

 private:
  void KeepOnScreen(QSize margins);
  QWidget* window_;
  QAbstractButton* toggle_;
  QPlainTextEdit* pane_;
  QSize designed_;
  bool open_ = false;
};

}  // namespace tolvane::app
