/*
 * Adds a read-only text pane below a window of fixed size, opened and closed by a toggle button.
 * The button's signal leads to SetOpen, which enlarges the window and has KeepOnScreen move it if
 * needed; closing goes back to the size remembered at opening.
 */
#include "app/CodePane.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScreen>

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
  // The lambda holds this object, which must therefore stay alive and in place while the button
  // can toggle.
  QObject::connect(toggle_, &QAbstractButton::toggled, window_, [this](bool open) { SetOpen(open); });
}

void TCodePane::SetText(const QString& text) { pane_->setPlainText(text); }

// A window that grew past the screen's edge moves back onto it; margins are its frame's
// beyond its client area.
void TCodePane::KeepOnScreen(QSize margins) {
  const QScreen* screen = window_->screen();
  if (screen == nullptr || !window_->isVisible()) return;
  const QRect room = screen->availableGeometry();
  const QRect frame(window_->pos(), window_->size() + margins);
  // The top and left limits come last, so a window larger than the screen keeps its title bar in
  // reach and overhangs at the bottom or right.
  QPoint to = frame.topLeft();
  if (frame.bottom() > room.bottom()) to.ry() -= frame.bottom() - room.bottom();
  if (frame.right() > room.right()) to.rx() -= frame.right() - room.right();
  to.ry() = std::max(to.y(), room.top());
  to.rx() = std::max(to.x(), room.left());
  if (to != frame.topLeft()) window_->move(to);
}

void TCodePane::SetOpen(bool open) {
  if (open == open_) return;
  if (open) {
    // The size the window has now is its designed one (whatever its texts made of it).
    designed_ = window_->size();
    // Measured before the resize, while frame and client sizes still belong together.
    const QSize margins = window_->frameGeometry().size() - window_->size();
    const int width = std::max(designed_.width(), kWidth + 2 * kMargin);
    pane_->setGeometry(kMargin, designed_.height(), width - 2 * kMargin, kHeight);
    window_->setFixedSize(width, designed_.height() + kHeight + kMargin);
    pane_->show();
    KeepOnScreen(margins);
  } else {
    pane_->hide();
    window_->setFixedSize(designed_);
  }
  open_ = open;
  // Setting the button emits toggled and calls SetOpen again; as open_ is already updated, that
  // call returns at once.
  if (toggle_->isChecked() != open) toggle_->setChecked(open);
}

}  // namespace tolvane::app
