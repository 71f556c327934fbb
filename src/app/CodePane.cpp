#include "app/CodePane.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScreen>
#include <algorithm>

#include "app/Widgets.h"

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

void TCodePane::SetOpen(bool open) {
  if (open == open_) return;
  open_ = open;
  if (arrange_) {
    pane_->setVisible(open);
    arrange_(open);
  } else if (open) {
    // The size the window has now is its designed one (whatever its texts made of it).
    designed_ = window_->size();
    const QSize margins = window_->isVisible() ? window_->frameGeometry().size() - window_->size() : QSize();
    const int width = std::max(designed_.width(), kWidth + 2 * kMargin);
    QRect frame(window_->pos(), QSize(width, designed_.height() + kHeight + kMargin) + margins);
    if (const QScreen* screen = window_->screen(); screen && window_->isVisible())
      frame = FitFrameInRoom(frame, margins, screen->availableGeometry(),
                             QSize(designed_.width(), designed_.height() + kMinHeight + kMargin));
    const QSize client = frame.size() - margins;
    pane_->setGeometry(kMargin, designed_.height(), client.width() - 2 * kMargin,
                       client.height() - designed_.height() - kMargin);
    window_->setFixedSize(client);
    pane_->show();
    if (window_->isVisible() && frame.topLeft() != window_->pos()) window_->move(frame.topLeft());
  } else {
    pane_->hide();
    window_->setFixedSize(designed_);
  }
  if (toggle_->isChecked() != open) toggle_->setChecked(open);
}

}  // namespace tolvane::app
