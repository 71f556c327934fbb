#include "app/CodePane.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QPlainTextEdit>

#include <algorithm>

namespace tolvane::app {

namespace {
constexpr int kMargin = 8;
}

TCodePane::TCodePane(QWidget* window, QAbstractButton* toggle)
    : window_(window), toggle_(toggle), pane_(new QPlainTextEdit(window)) {
  pane_->setObjectName("MemoCode");
  pane_->setReadOnly(true);
  pane_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPixelSize(12);
  pane_->setFont(fixed);
  pane_->hide();
  toggle_->setCheckable(true);
  QObject::connect(toggle_, &QAbstractButton::toggled, window_, [this](bool open) { SetOpen(open); });
}

void TCodePane::SetText(const QString& text) { pane_->setPlainText(text); }

void TCodePane::SetOpen(bool open) {
  if (open == open_) return;
  if (open) {
    // The size the window has now is its designed one (whatever its texts made of it).
    designed_ = window_->size();
    const int width = std::max(designed_.width(), kWidth + 2 * kMargin);
    pane_->setGeometry(kMargin, designed_.height(), width - 2 * kMargin, kHeight);
    window_->setFixedSize(width, designed_.height() + kHeight + kMargin);
    pane_->show();
  } else {
    pane_->hide();
    window_->setFixedSize(designed_);
  }
  open_ = open;
  if (toggle_->isChecked() != open) toggle_->setChecked(open);
}

}  // namespace tolvane::app
