#pragma once
// The fix question "Infomation": four answers, and the dialog closed otherwise. Given the
// instance's code, a "Details" part shows it: closed at first, so the box has its designed size.
#include <QDialog>
#include <memory>

#include "host/Host.h"

class QLabel;
class QPushButton;

namespace tolvane::app {

class TCodePane;

class TInfoBoxForm : public QDialog {
  Q_OBJECT
 public:
  TInfoBoxForm(QWidget* parent, const QString& question, const QString& details = {});
  ~TInfoBoxForm() override;
  TFixAnswer Answer() const { return answer_; }

  QLabel* LabelStr;
  QPushButton* Button1;  // "&Yes"
  QPushButton* Button2;  // "&No"
  QPushButton* Button3;  // "Yes &all"
  QPushButton* Button4;  // "N&o All"
  QPushButton* BtnDetails = nullptr;  // "&Details", only with details
  TCodePane* Details() const { return details_.get(); }

 private:
  QPushButton* AnswerButton(const char* text, int left, TFixAnswer answer);
  TFixAnswer answer_ = TFixAnswer::Closed;
  std::unique_ptr<TCodePane> details_;
};

TFixAnswer AskFixQuestion(QWidget* parent, const QString& question, const QString& details = {});

}  // namespace tolvane::app
