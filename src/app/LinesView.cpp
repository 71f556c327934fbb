/*
 * Serves a vector of byte-string lines to a list view, turning a line into a QString when its row
 * is asked for. The constructor installs the model, then measures the widest line once and gives
 * every row that size. Text reads the vector directly, while SelectedText and the copy key go
 * through the model's selected rows. The model sends no change signals, so the view isn't told
 * when the vector changes.
 */
#include "app/LinesView.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <algorithm>

#include "app/AppText.h"

namespace tolvane::app {
namespace {

class TLinesModel : public QAbstractListModel {
 public:
  TLinesModel(QObject* parent, const std::vector<std::string>& lines) : QAbstractListModel(parent), lines_(lines) {}
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= static_cast<int>(lines_.size())) return {};
    if (role == Qt::DisplayRole) return FromBytes(lines_[index.row()]);
    // Until SetRowSize is called rowSize_ is an invalid QSize, and the empty answer leaves the
    // size to the view's delegate.
    if (role == Qt::SizeHintRole && rowSize_.isValid()) return rowSize_;
    return {};
  }
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetRowSize(QSize size) { rowSize_ = size; }

 private:
  const std::vector<std::string>& lines_;
  QSize rowSize_;
};

// The widest line in pixels. Measuring a million lines would take long: the widest is among the
// longest in characters, so only the longest few are measured.
int WidestLine(const std::vector<std::string>& lines, const QFontMetrics& metrics) {
  constexpr std::size_t kMeasured = 256;
  std::vector<const std::string*> longest;
  longest.reserve(lines.size());
  for (const std::string& line : lines) longest.push_back(&line);
  if (longest.size() > kMeasured) {
    // Splits without a full sort: of 1000 lines, the 256 with the most bytes come first in no
    // particular order, and the other 744 are dropped unmeasured.
    std::nth_element(longest.begin(), longest.begin() + kMeasured, longest.end(),
                     [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
    longest.resize(kMeasured);
  }
  int widest = 0;
  for (const std::string* line : longest) widest = std::max(widest, metrics.horizontalAdvance(FromBytes(*line)));
  return widest;
}

}  // namespace

TLinesView::TLinesView(QWidget* parent, const std::vector<std::string>& lines, const QFont& font) : QListView(parent) {
  setFont(font);
  auto* model = new TLinesModel(this, lines);
  setModel(model);
  setUniformItemSizes(true);  // every row as high as the first: no row is measured alone
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Must follow setModel, which gives the view a new selection model; a connection made earlier
  // would miss it.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { emit currentLineChanged(current.isValid() ? current.row() : -1); });
  // The rows' size from the widest line, or the range would be the first line's.
  const QFontMetrics metrics(font);
  model->SetRowSize(QSize(WidestLine(lines, metrics) + 2 * metrics.averageCharWidth(), metrics.height() + 1));
}

int TLinesView::LineCount() const { return model()->rowCount(); }

int TLinesView::CurrentLine() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void TLinesView::SetCurrentLine(int line) {
  const QModelIndex index = model()->index(line, 0);
  if (!index.isValid()) return;
  setCurrentIndex(index);
  scrollTo(index);
}

QString TLinesView::Text(int from, int to) const {
  // The cast holds because the constructor installs a TLinesModel; setting another model on this
  // view would break it.
  const auto& lines = static_cast<const TLinesModel*>(model())->Lines();
  if (to < 0 || to >= static_cast<int>(lines.size())) to = static_cast<int>(lines.size()) - 1;
  QString text;
  from = std::max(from, 0);
  for (int at = from; at <= to; ++at) {
    if (at > from) text += QLatin1Char('\n');
    text += FromBytes(lines[at]);
  }
  return text;
}

QString TLinesView::SelectedText() const {
  QModelIndexList rows = selectionModel()->selectedRows();
  // Selected rows needn't come in line order: clicking row 7 and then row 2 must still copy 2
  // first.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QStringList lines;
  for (const QModelIndex& row : rows) lines << row.data().toString();
  return lines.join('\n');
}

void TLinesView::showEvent(QShowEvent* event) {
  QListView::showEvent(event);
  if (currentIndex().isValid()) scrollTo(currentIndex());  // now that the view knows its size
}

void TLinesView::keyPressEvent(QKeyEvent* event) {
  // Handled before the base class, which would copy the current item only.
  if (event == QKeySequence::Copy) {
    QApplication::clipboard()->setText(SelectedText());
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}

}  // namespace tolvane::app
