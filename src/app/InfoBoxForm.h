#pragma once
// The fix question "Infomation": four answers, and the dialog closed otherwise.
#include <QDialog>

#include "host/Host.h"

class QLabel;
class QPushButton;

namespace tolvane::app {

class TInfoBoxForm : public QDialog {
  Q_OBJECT
 public:
  TInfoBoxForm(QWidget* parent, const QString& question);
  TFixAnswer Answer() const { return answer_; }

  QLabel* LabelStr;
  QPushButton* Button1;  // "&Yes"
  QPushButton* Button2;  // "&No"
  QPushButton* Button3;  // "Yes &all"
  QPushButton* Button4;  // "N&o All"

 private:
  QPushButton* AnswerButton(const char* text, int left, TFixAnswer answer);
  TFixAnswer answer_ = TFixAnswer::Closed;
};

TFixAnswer AskFixQuestion(QWidget* parent, const QString& question);

}  // namespace tolvane::app
