#pragma once
// The "Try" dialog: the DOS command line to run, the dates, the files it writes that are to be
// shown, and whether to compare it with the program as Fix would leave it.
#include <QDialog>
#include <string>

#include "try/TryPlan.h"

class QCheckBox;
class QLineEdit;

namespace tolvane::app {

class TTryDialog : public QDialog {
  Q_OBJECT
 public:
  // The command line starts as the program given (a DOS path; may be empty).
  TTryDialog(QWidget* parent, const std::string& program);

  QLineEdit* EditCommand;
  QLineEdit* EditDates;
  QLineEdit* EditCaptures;
  QCheckBox* CheckCompare;
  QCheckBox* CheckDriver;

  // What the fields ask for. Raises a user error for an empty command line or a wrong date.
  trial::TTryRequest Request() const;
};

}  // namespace tolvane::app
