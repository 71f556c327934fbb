#pragma once
// A read-only view of many lines that holds no copy of them: a list view over the caller's
// vector, which must outlive it. A pane of a million lines costs the view next to nothing,
// where a text edit kept the whole text again with a layout block per line. One row per line,
// no wrapping; the horizontal range is the widest line's; Ctrl+C copies the selected lines.
#include <QListView>
#include <string>
#include <vector>

namespace tolvane::app {

class TLinesView : public QListView {
  Q_OBJECT
 public:
  TLinesView(QWidget* parent, const std::vector<std::string>& lines, const QFont& font);
  TLinesView(QWidget*, std::vector<std::string>&&, const QFont&) = delete;  // it keeps no copy

  int LineCount() const;
  // The line the cursor is on (-1: none), and putting it there (shown, selected).
  int CurrentLine() const;
  void SetCurrentLine(int line);
  // The lines from..to (inclusive) as one text, a line end between two lines; all by default.
  QString Text(int from = 0, int to = -1) const;
  // The selected lines as one text, in line order.
  QString SelectedText() const;

 signals:
  void currentLineChanged(int line);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

}  // namespace tolvane::app
