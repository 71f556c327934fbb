/*
 * Builds modal message boxes from a text, an icon and a set of buttons, and hands back the button
 * that was pressed. The form's constructor does the whole layout and ties each button to its
 * answer. The two Show functions make the form on the stack, size it, centre it and run it;
 * ShowMessageBox then reads the answer. That answer changes only in a button's click handler, so
 * it keeps its initial value when the box closes in some other way.
 */
#include "app/MessageBoxes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/AppText.h"
#include "app/BoxWrap.h"
#include "app/Widgets.h"

namespace tolvane::app {
namespace {

// The widest line of a box's text, in pixels.
constexpr int kTextWidth = 420;

// Pairs an answer with its label; the ampersand marks the letter that works with Alt.
struct TButtonText {
  TMsgButton button;
  const char* text;
};
// The order in which the buttons stand in a box.
constexpr TButtonText kButtons[] = {{TMsgButton::Yes, "&Yes"},     {TMsgButton::No, "&No"},
                                    {TMsgButton::OK, "&OK"},       {TMsgButton::Cancel, "&Cancel"},
                                    {TMsgButton::Retry, "&Retry"}, {TMsgButton::Ignore, "&Ignore"}};

QStyle::StandardPixmap IconOf(TMsgKind kind) {
  switch (kind) {
    case TMsgKind::Warning: return QStyle::SP_MessageBoxWarning;
    case TMsgKind::Error: return QStyle::SP_MessageBoxCritical;
    case TMsgKind::Information: return QStyle::SP_MessageBoxInformation;
    case TMsgKind::Confirm: return QStyle::SP_MessageBoxQuestion;
  }
  // Reached only for a value outside the four enumerators.
  return QStyle::SP_MessageBoxInformation;
}

}  // namespace

TMessageBoxForm::TMessageBoxForm(QWidget* parent, const QString& caption, QStyle::StandardPixmap icon,
                                 const QString& text, TMsgButtons buttons, std::optional<TMsgButton> defaultButton)
    : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setWindowTitle(caption);
  setObjectName("MessageBox");

  auto* iconLabel = new QLabel(this);
  iconLabel->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
  iconLabel->setAlignment(Qt::AlignTop);
  // The lines are broken here, at blanks and backslashes: a label's own wrap would break a path
  // after its drive colon.
  setProperty("boxText", text);
  auto* textLabel = new QLabel(this);
  textLabel->setObjectName("Text");
  // Plain text keeps a '<' in a message literal, where the label's default would look for rich
  // text.
  textLabel->setTextFormat(Qt::PlainText);
  textLabel->setMinimumWidth(240);
  textLabel->setText(WrapAtBreaks(text, textLabel->fontMetrics(), kTextWidth).join('\n'));

  auto* row = new QHBoxLayout;
  row->addWidget(iconLabel);
  row->addSpacing(10);
  row->addWidget(textLabel, 1);
  auto* buttonRow = new QHBoxLayout;
  // This stretch and the one after the loop keep the buttons centred.
  buttonRow->addStretch();
  bool first = true;
  for (const auto& [button, label] : kButtons) {
    if (!HasButton(buttons, button)) continue;
    auto* push = new QPushButton(QString::fromLatin1(label), this);
    // The answer is stored as a number because Button() finds a push button by comparing this
    // property.
    push->setProperty("answer", static_cast<unsigned>(button));
    push->setMinimumWidth(75);
    // A named default counts only if it is among the offered buttons. With Yes and No offered,
    // naming No makes No the default; naming Retry falls back to the first one, Yes.
    const bool isDefault = defaultButton && HasButton(buttons, *defaultButton) ? *defaultButton == button : first;
    first = false;
    if (isDefault) {
      push->setDefault(true);
      push->setFocus();
    }
    connect(push, &QPushButton::clicked, this, [this, button] {
      answer_ = button;
      accept();
    });
    buttonRow->addWidget(push);
  }
  buttonRow->addStretch();
  auto* column = new QVBoxLayout(this);
  column->addLayout(row);
  column->addSpacing(8);
  column->addLayout(buttonRow);
  // Ties the dialog to the layout's size hint, so it fits its text and cannot be resized.
  column->setSizeConstraint(QLayout::SetFixedSize);
}

// Returns null when the box does not offer that button.
QAbstractButton* TMessageBoxForm::Button(TMsgButton button) const {
  for (auto* push : findChildren<QPushButton*>())
    if (push->property("answer").toUInt() == static_cast<unsigned>(button)) return push;
  return nullptr;
}

TMsgButton ShowMessageBox(QWidget* parent, TMsgKind kind, std::string_view text, TMsgButtons buttons,
                          std::optional<TMsgButton> defaultButton) {
  TMessageBoxForm box(parent, FromBytes(MsgCaption(kind)), IconOf(kind), FromBytes(text), buttons, defaultButton);
  // Sized before centring, since a later change of size would leave the box off centre.
  box.adjustSize();
  CenterOnScreen(&box);
  box.exec();
  return box.Answer();
}

void ShowErrorBox(QWidget* parent, std::string_view text) {
  TMessageBoxForm box(parent, FromBytes(kAppTitle.substr(0, 63)), QStyle::SP_MessageBoxCritical, FromBytes(text),
                      static_cast<TMsgButtons>(TMsgButton::OK));
  // Replaces the name set by the constructor, which tells this box from the others.
  box.setObjectName("ErrorBox");
  box.adjustSize();
  CenterOnScreen(&box);
  box.exec();
}

}  // namespace tolvane::app
