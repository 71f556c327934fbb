#pragma once
// The four kinds of message box (caption and icon by kind, buttons chosen per question) and the
// application-wide error box. A box closed by its system menu or Esc answers Cancel.
#include <QDialog>
#include <QStyle>
#include <optional>
#include <string_view>

#include "host/Host.h"

class QAbstractButton;

namespace tolvane::app {

class TMessageBoxForm : public QDialog {
  Q_OBJECT
 public:
  // Enter chooses the default button, the first one offered unless one is named.
  TMessageBoxForm(QWidget* parent, const QString& caption, QStyle::StandardPixmap icon, const QString& text,
                  TMsgButtons buttons, std::optional<TMsgButton> defaultButton = std::nullopt);
  // The button chosen; Cancel when the box was closed otherwise.
  TMsgButton Answer() const { return answer_; }
  // The button of one answer (tests click it).
  QAbstractButton* Button(TMsgButton button) const;

 private:
  TMsgButton answer_ = TMsgButton::Cancel;
};

// Shows a box of one of the four kinds and returns the answer.
TMsgButton ShowMessageBox(QWidget* parent, TMsgKind kind, std::string_view text, TMsgButtons buttons,
                          std::optional<TMsgButton> defaultButton = std::nullopt);

// The error box: caption the application title (cut to 63 characters), stop icon, one OK button,
// the text as given (the caller adds the full stop).
void ShowErrorBox(QWidget* parent, std::string_view text);

}  // namespace tolvane::app
