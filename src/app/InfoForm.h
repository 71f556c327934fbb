#pragma once
// The result window "Information": the pane's lines as they were when it opened, under a title;
// "&Print ..." prints the main window's pane.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tolvane::app {

class TInfoForm : public QDialog {
  Q_OBJECT
 public:
  TInfoForm(QWidget* parent, const std::vector<std::string>& paneLines, std::function<void()> printer1Click);

  QLabel* LabelTitle;
  QPlainTextEdit* MemoMsg;
  QPushButton* BtnPrint;
  QPushButton* BtnOk;

 private:
  void BtnPrintClick();
  std::function<void()> printer1Click_;
};

}  // namespace tolvane::app
