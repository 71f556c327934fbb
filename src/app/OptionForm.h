#pragma once
// "Configuration": the switches and the log path, and the two pattern-file paths hidden until
// "Log File" is double-clicked. It edits copies; only OK hands them back.
#include <QDialog>

#include "app/Pickers.h"
#include "settings/MainState.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tolvane::app {

class TClickLabel;

class TOptionForm : public QDialog {
  Q_OBJECT
 public:
  explicit TOptionForm(QWidget* parent);

  void Fill(const TMainState& state);
  // Copies all six back, the hidden ones too.
  void Apply(TMainState& state) const;
  void Label6DblClick();
  bool PatternFieldsShown() const;

  QCheckBox* CheckOnlyExecIf;
  QCheckBox* CheckBackUpIf;
  QCheckBox* CheckOverWriteRecFile;
  TClickLabel* Label6;
  QLineEdit* EditRecFile;
  QToolButton* SpeedButton3;
  QLabel* LabelEditPattern;
  QLineEdit* EditPattern;
  QToolButton* SpeedButton2;
  QLabel* LabelEditSearch;
  QLineEdit* EditSearch;
  QToolButton* SpeedButton1;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QFrame* Bevel1;
  // Answers the three file pickers' dialogs; a test hands in its own.
  TChooseInDialog ChooseInDialog = ChooseByExec;

 private:
  void SpeedButton3Click();
  void SpeedButton2Click();
  void SpeedButton1Click();
};

// The "&Configuration..." command.
void Option1Click(QWidget* parent, TMainState& state);

}  // namespace tolvane::app
