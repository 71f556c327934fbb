#pragma once
// The main window's message pane: a read-only view of the run's lines that holds no copy of
// them. It draws the caller's vector (which must outlive it), wrapping lines wider than the
// pane after backslashes and blanks; what it keeps per line is one small row entry, so a
// million lines cost it a few megabytes where a text edit kept the text again with a layout per
// line. Rows are all one line high, so only the rows in sight are ever drawn.
// The selection is a run of rows (click, drag, Shift with a click or the arrow keys, a double
// click for every row of a line, Ctrl+A);
// Ctrl+C and the context menu copy it; a pane scrolled to its end follows new lines.
#include <QAbstractScrollArea>
#include <cstdint>
#include <string>
#include <vector>

#include "app/PaneWrap.h"

namespace tolvane::app {

class TPaneView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  TPaneView(QWidget* parent, const std::vector<std::string>& lines);
  TPaneView(QWidget*, std::vector<std::string>&&) = delete;  // it keeps no copy

  // The lines up to `count` are shown (the ones after those shown so far are new).
  void ShowLines(std::size_t count);
  // Shows none again (the vector was cleared or is about to be).
  void Clear();

  std::size_t LineCount() const { return shown_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int TopRow() const;
  int RowsInSight() const;
  // A row's text; the shown lines as one text, a line end between two lines.
  QString RowText(int row) const;
  QString Text() const;
  // The selected rows as one text: rows of one line join up again, lines end with a line end.
  QString SelectedText() const;
  void SelectAll();
  void SelectRows(int from, int to);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  struct TRow {
    std::uint32_t line;
    std::uint32_t from;  // byte offset in the line
  };
  std::string_view RowBytes(int row) const;
  int RowHeight() const;
  // The width rows are broken to: the viewport's less the margins (before it is first shown, the
  // width the viewport will have).
  int WrapWidth() const;
  int RowAt(int y) const;
  void AppendRows(std::size_t from, std::size_t to);
  // Breaks every shown line again for the pane's present width and font.
  void Rewrap();
  void UpdateScrollRange(bool keepEnd);
  void MoveCursor(int row, bool extend);
  void Copy() const;

  const std::vector<std::string>& lines_;
  std::vector<TRow> rows_;
  std::vector<std::uint32_t> breaks_;  // scratch for one line's breaks
  std::size_t shown_ = 0;
  TLineWrapper wrapper_;
  int anchor_ = -1, cursor_ = -1;  // the selection runs from anchor_ to cursor_; -1: none
};

}  // namespace tolvane::app
