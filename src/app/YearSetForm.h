#pragma once
// "Set Range": two linked year boxes (the last year is always the first + 99); OK takes the
// first year when it lies from 100 to 9900.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tolvane::app {

class TYearSetForm : public QDialog {
  Q_OBJECT
 public:
  explicit TYearSetForm(QWidget* parent);

  void EditStartYearChange();
  void EditEndYearChange();
  void OKBtnClick();
  // The start box as a number (raises EConvertError for a text that is not one).
  int StartYear() const;

  QLineEdit* EditStartYear;
  QLineEdit* EditEndYear;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
};

}  // namespace tolvane::app
