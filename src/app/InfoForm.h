#pragma once
// The result window "Information": the pane's lines (a view of them, not a copy) under a title;
// "&Print ..." prints the main window's pane. Given the code of the run's instances, "&Code"
// opens a view below the lines with the code of the instance whose line the cursor is on: the
// window then grows as far as its screen has room and can be resized, the lines and the code
// split by a handle that can be dragged.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QSplitter;

namespace tolvane::app {

class TCodePane;
class TLinesView;

// The code of the instance on a pane line (by its index); empty for a line of no instance.
using TCodeOfLine = std::function<QString(int line)>;

class TInfoForm : public QDialog {
  Q_OBJECT
 public:
  // The window shows paneLines without a copy: they must outlive it.
  TInfoForm(QWidget* parent, const std::vector<std::string>& paneLines, std::function<void()> printer1Click,
            TCodeOfLine codeOfLine = {});
  TInfoForm(QWidget*, std::vector<std::string>&&, std::function<void()>, TCodeOfLine = {}) = delete;
  ~TInfoForm() override;

  QLabel* LabelTitle;
  TLinesView* MemoMsg;
  QPushButton* BtnPrint;
  QPushButton* BtnOk;
  QPushButton* BtnCode = nullptr;  // only with the instances' code
  TCodePane* Code() const { return code_.get(); }
  QSplitter* CodeSplitter() const { return splitter_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Opens or closes the code view: the window's designed size and places when closed.
  void ArrangeCode(bool open);
  void PlaceParts();
  void BtnPrintClick();
  void ShowCodeOfCursorLine();
  std::function<void()> printer1Click_;
  TCodeOfLine codeOfLine_;
  std::unique_ptr<TCodePane> code_;
  QSplitter* splitter_ = nullptr;
};

}  // namespace tolvane::app
