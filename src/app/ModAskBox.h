#pragma once
// The indirect-modify box "Indirectly Modify File": Modify, Skip, Cancel (also Esc), or closed.
#include <QDialog>

#include "host/Host.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tolvane::app {

class TModAskBox : public QDialog {
  Q_OBJECT
 public:
  TModAskBox(QWidget* parent, const QString& label);
  TModAnswer Answer() const { return answer_; }

  // What Memo1 explains, as the box has always said it.
  static const char* const kExplanation;

  QLabel* LabelAsk;
  QPlainTextEdit* Memo1;
  QPushButton* Button1;  // "&Indirectly Modify"
  QPushButton* Button2;  // "&Skip"
  QPushButton* Button3;  // "&Cancel"

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPushButton* AnswerButton(const char* text, int left, int width, TModAnswer answer);
  TModAnswer answer_ = TModAnswer::Closed;
};

TModAnswer AskIndirectQuestion(QWidget* parent, const QString& label);

}  // namespace tolvane::app
