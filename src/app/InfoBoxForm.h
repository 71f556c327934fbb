#pragma once
// The fix question "Infomation": four answers, and the dialog closed otherwise. Given the
// instance's code, a "Details" part shows it: closed at first, so the box has its designed size.
// An ordinary path stands whole in the label; a longer one is broken at backslashes or, when even
// that does not fit, shown with its middle left out (the file name kept), the whole path then in
// the label's tooltip and at the head of Details.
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
  QPushButton* Button1;               // "&Yes"
  QPushButton* Button2;               // "&No"
  QPushButton* Button3;               // "Yes &all"
  QPushButton* Button4;               // "N&o All"
  QPushButton* BtnDetails = nullptr;  // "&Details", only with details
  TCodePane* Details() const { return details_.get(); }
  // The file path the question names (empty when it names none).
  QString Path() const { return path_; }

 private:
  QPushButton* AnswerButton(const char* text, int left, TFixAnswer answer);
  TFixAnswer answer_ = TFixAnswer::Closed;
  std::unique_ptr<TCodePane> details_;
  QString path_;
};

// The question laid out for a label of width x height pixels: broken at blanks and backslashes,
// the path's middle left out when the lines would not fit otherwise.
QString FitFixQuestion(const QString& question, const QString& path, const QFontMetrics& metrics, int width,
                       int height);
// The file path a fix question names ("Problem found in file %s at position %d,...").
QString PathOfFixQuestion(const QString& question);

TFixAnswer AskFixQuestion(QWidget* parent, const QString& question, const QString& details = {});

}  // namespace tolvane::app
