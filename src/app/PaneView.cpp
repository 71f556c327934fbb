#include "app/PaneView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "app/AppText.h"

namespace tolvane::app {
namespace {

constexpr int kMargin = 4;  // between the frame and the text on each side, as a text edit leaves it

}  // namespace

TPaneView::TPaneView(QWidget* parent, const std::vector<std::string>& lines)
    : QAbstractScrollArea(parent), lines_(lines), wrapper_(font()) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  verticalScrollBar()->setSingleStep(1);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
  wrapper_.SetWidth(WrapWidth());
}

int TPaneView::WrapWidth() const {
  // A hidden widget gets its resize event when shown: until then the viewport keeps its old size.
  if (!testAttribute(Qt::WA_PendingResizeEvent)) return viewport()->width() - 2 * kMargin;
  // Works out the coming viewport width from the outer one: 600 less two frames of 1, a bar of 17
  // and two margins of 4 gives 573. A bar that appears only when needed is not counted; showEvent
  // and resizeEvent wrap again if the real width differs.
  int width = this->width() - 2 * frameWidth();
  if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) width -= verticalScrollBar()->sizeHint().width();
  return width - 2 * kMargin;
}

// At least 1, because other methods divide by it.
int TPaneView::RowHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int TPaneView::TopRow() const { return verticalScrollBar()->value(); }

// Counts whole rows only: a viewport 204 high with rows of 16 gives 12, though half of a
// thirteenth can be seen.
int TPaneView::RowsInSight() const { return std::max(1, (viewport()->height() - kMargin) / RowHeight()); }

int TPaneView::RowAt(int y) const {
  // Division rounds towards zero, so a point above the text needs one row taken off. With rows of
  // 16, y = 1 becomes -3, which divides to 0 and ends as the row before the top one; this is what
  // lets a drag scroll upwards. An empty pane gives 0, which is no row, so callers check first.
  y -= kMargin;
  return std::clamp(TopRow() + y / RowHeight() - (y < 0 ? 1 : 0), 0, std::max(0, RowCount() - 1));
}

std::string_view TPaneView::RowBytes(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  const TRow& at = rows_[row];
  if (at.line >= lines_.size()) return {};  // the vector was cleared before the view
  const std::string_view line = lines_[at.line];
  // A row ends where the next row of its line starts, or at the line's end. A 30-byte line broken
  // at 12 and 24 gives 0 to 12, 12 to 24 and 24 to 30.
  const bool lineGoesOn = row + 1 < RowCount() && rows_[row + 1].line == at.line;
  const std::size_t to = lineGoesOn ? rows_[row + 1].from : line.size();
  // Offsets that no longer fit the line give an empty row, where substr could throw.
  return at.from <= to && to <= line.size() ? line.substr(at.from, to - at.from) : std::string_view();
}

QString TPaneView::RowText(int row) const { return FromBytes(RowBytes(row)); }

// Built from the lines, not the rows, so wrapping leaves no trace in it.
QString TPaneView::Text() const {
  QString text;
  for (std::size_t at = 0; at < shown_ && at < lines_.size(); ++at) {
    if (at > 0) text += QLatin1Char('\n');
    text += FromBytes(lines_[at]);
  }
  return text;
}

// Every line gets a row at offset 0, even an empty one, and one more per break. Going in line
// order keeps the rows sorted; the end must not exceed the size of the vector.
void TPaneView::AppendRows(std::size_t from, std::size_t to) {
  for (std::size_t line = from; line < to; ++line) {
    rows_.push_back({static_cast<std::uint32_t>(line), 0});
    breaks_.clear();
    wrapper_.Breaks(lines_[line], breaks_);
    for (std::uint32_t start : breaks_) rows_.push_back({static_cast<std::uint32_t>(line), start});
  }
}

void TPaneView::ShowLines(std::size_t count) {
  count = std::min(count, lines_.size());
  // The count only grows here; going back takes a Clear.
  if (count <= shown_) return;
  // Done before the new rows are added, so that old and new ones are broken to the same width.
  if (WrapWidth() != wrapper_.Width()) Rewrap();
  const QScrollBar* bar = verticalScrollBar();
  // Read before the rows are added, as the maximum grows with them. With 100 rows and 12 in sight
  // the end is 88; five more rows move a pane at 88 to 93 and leave one at 80 alone.
  const bool atEnd = bar->value() >= bar->maximum();
  AppendRows(shown_, count);
  shown_ = count;
  UpdateScrollRange(atEnd);
  viewport()->update();
}

void TPaneView::Clear() {
  shown_ = 0;
  rows_.clear();
  rows_.shrink_to_fit();
  anchor_ = cursor_ = -1;
  UpdateScrollRange(true);
  viewport()->update();
}

void TPaneView::Rewrap() {
  wrapper_.SetWidth(WrapWidth());
  const QScrollBar* bar = verticalScrollBar();
  const bool atEnd = bar->value() >= bar->maximum();
  // The line at the top stays at the top; a selection keeps its lines.
  auto lineOf = [this](int row) { return row >= 0 && row < RowCount() ? rows_[row].line : 0u; };
  // Lines are remembered instead of rows, because row numbers change with the breaks.
  const std::uint32_t topLine = lineOf(TopRow());
  const std::uint32_t anchorLine = lineOf(anchor_), cursorLine = lineOf(cursor_);
  const bool selected = anchor_ >= 0;
  rows_.clear();
  AppendRows(0, shown_);
  auto firstRowOf = [this](std::uint32_t line) {
    // The rows are sorted by line, so a binary search finds the line's first one.
    const auto found = std::lower_bound(rows_.begin(), rows_.end(), line,
                                        [](const TRow& row, std::uint32_t wanted) { return row.line < wanted; });
    return static_cast<int>(found - rows_.begin());
  };
  if (selected && !rows_.empty()) {
    anchor_ = firstRowOf(anchorLine);
    cursor_ = firstRowOf(cursorLine);
  }
  UpdateScrollRange(atEnd);
  // Skipped at the end, where it would undo the scroll to the last row.
  if (!atEnd) verticalScrollBar()->setValue(firstRowOf(topLine));
  viewport()->update();
}

void TPaneView::UpdateScrollRange(bool keepEnd) {
  QScrollBar* bar = verticalScrollBar();
  const int inSight = RowsInSight();
  bar->setPageStep(inSight);
  // The highest value is the top row of the last full page; if all rows fit it is 0.
  bar->setRange(0, std::max(0, RowCount() - inSight));
  if (keepEnd) bar->setValue(bar->maximum());
}

void TPaneView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A change of height alone leaves the breaks valid, so only the scroll range is set again.
  if (WrapWidth() != wrapper_.Width())
    Rewrap();
  else
    UpdateScrollRange(verticalScrollBar()->value() >= verticalScrollBar()->maximum());
}

void TPaneView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  if (WrapWidth() != wrapper_.Width()) Rewrap();
}

void TPaneView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // A wrapper is made for one font, so it is replaced; Rewrap then gives the new one its width.
    wrapper_ = TLineWrapper(font());
    Rewrap();
  }
}

void TPaneView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const int height = RowHeight();
  const int top = TopRow();
  const int first = top + std::max(0, event->rect().top() - kMargin) / height;
  const int last = std::min(RowCount() - 1, top + std::max(0, event->rect().bottom() - kMargin) / height);
  const int selFrom = anchor_ < 0 ? -1 : std::min(anchor_, cursor_);
  const int selTo = anchor_ < 0 ? -2 : std::max(anchor_, cursor_);
  const QPalette& colours = palette();
  for (int row = first; row <= last; ++row) {
    const QRect box(0, kMargin + (row - top) * height, viewport()->width(), height);
    const bool selected = row >= selFrom && row <= selTo;
    if (selected) painter.fillRect(box, colours.brush(QPalette::Highlight));
    painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(box.adjusted(kMargin, 0, -kMargin, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     RowText(row));
  }
  // The pane takes keys (arrows, Ctrl+C, Ctrl+A): with the focus it shows a dotted frame.
  if (hasFocus()) {
    painter.setClipping(false);
    painter.setPen(QPen(colours.color(QPalette::Highlight), 1, Qt::DotLine));
    painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
  }
}

void TPaneView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TPaneView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

// The ends may come in either order and are clamped to the rows; the view does not scroll.
void TPaneView::SelectRows(int from, int to) {
  if (RowCount() == 0) return;
  anchor_ = std::clamp(from, 0, RowCount() - 1);
  cursor_ = std::clamp(to, 0, RowCount() - 1);
  viewport()->update();
}

void TPaneView::SelectAll() { SelectRows(0, RowCount() - 1); }

QString TPaneView::SelectedText() const {
  if (anchor_ < 0 || RowCount() == 0) return {};
  const int from = std::min(anchor_, cursor_), to = std::max(anchor_, cursor_);
  std::string text;
  for (int row = from; row <= to; ++row) {
    if (row > from && rows_[row].line != rows_[row - 1].line) text += '\n';
    text += RowBytes(row);
  }
  return FromBytes(text);
}

void TPaneView::Copy() const {
  // With nothing selected the clipboard keeps what it has.
  if (anchor_ >= 0) QApplication::clipboard()->setText(SelectedText());
}

void TPaneView::MoveCursor(int row, bool extend) {
  if (RowCount() == 0) return;
  cursor_ = std::clamp(row, 0, RowCount() - 1);
  // Without extend the selection shrinks to the cursor's row; with it the anchor stays.
  if (!extend || anchor_ < 0) anchor_ = cursor_;
  QScrollBar* bar = verticalScrollBar();
  // Scrolls no further than needed: with 12 rows in sight from row 10, a cursor on row 25 makes 14
  // the top row.
  if (cursor_ < bar->value())
    bar->setValue(cursor_);
  else if (cursor_ >= bar->value() + RowsInSight())
    bar->setValue(cursor_ - RowsInSight() + 1);
  viewport()->update();
}

void TPaneView::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) {
    Copy();
    return event->accept();
  }
  if (event == QKeySequence::SelectAll) {
    SelectAll();
    return event->accept();
  }
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  // Before the first selection, keys move from the top row in sight.
  const int at = cursor_ < 0 ? TopRow() : cursor_;
  switch (event->key()) {
    case Qt::Key_Up: MoveCursor(at - 1, extend); break;
    case Qt::Key_Down: MoveCursor(at + 1, extend); break;
    case Qt::Key_PageUp: MoveCursor(at - RowsInSight(), extend); break;
    case Qt::Key_PageDown: MoveCursor(at + RowsInSight(), extend); break;
    case Qt::Key_Home: MoveCursor(0, extend); break;
    case Qt::Key_End: MoveCursor(RowCount() - 1, extend); break;
    default: return QAbstractScrollArea::keyPressEvent(event);
  }
  event->accept();
}

void TPaneView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && RowCount() > 0) {
    MoveCursor(RowAt(event->position().toPoint().y()), event->modifiers() & Qt::ShiftModifier);
    return event->accept();
  }
  QAbstractScrollArea::mousePressEvent(event);
}

void TPaneView::mouseMoveEvent(QMouseEvent* event) {
  // A drag selects; beyond the top or bottom edge it scrolls a row per move.
  if ((event->buttons() & Qt::LeftButton) && anchor_ >= 0) {
    MoveCursor(RowAt(event->position().toPoint().y()), true);
    return event->accept();
  }
  QAbstractScrollArea::mouseMoveEvent(event);
}

void TPaneView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) return event->accept();  // the press made the selection
  QAbstractScrollArea::mouseReleaseEvent(event);
}

void TPaneView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || RowCount() == 0) return QAbstractScrollArea::mouseDoubleClickEvent(event);
  // The whole line, however many rows it was broken into.
  const int row = RowAt(event->position().toPoint().y());
  int first = row, last = row;
  while (first > 0 && rows_[first - 1].line == rows_[row].line) --first;
  while (last + 1 < RowCount() && rows_[last + 1].line == rows_[row].line) ++last;
  // The anchor is set first, and extend keeps MoveCursor from resetting it.
  anchor_ = first;
  MoveCursor(last, true);
  event->accept();
}

void TPaneView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // The menu exists only while it is open; at other times keyPressEvent handles these shortcuts.
  QAction* copy = menu.addAction(tr("&Copy"), QKeySequence::Copy, this, [this] { Copy(); });
  copy->setEnabled(anchor_ >= 0);
  menu.addSeparator();
  menu.addAction(tr("Select All"), QKeySequence::SelectAll, this, [this] { SelectAll(); });
  menu.exec(event->globalPos());
}

}  // namespace tolvane::app
