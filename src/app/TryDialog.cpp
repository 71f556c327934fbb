/*
 * Collects what a try needs and turns it into a request. The constructor fills the fields with
 * defaults and connects OK and Cancel; nothing is checked while the dialog is open. Request reads
 * the fields afterwards and raises on input it cannot use, so it is to be called once the dialog
 * was accepted.
 */
#include "app/TryDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "app/AppText.h"
#include "text/Errors.h"

namespace tolvane::app {
namespace {

QString DefaultDates() {
  QString dates;
  // Joined by commas without blanks, the form the field's tooltip asks for, since Request parses
  // this same text again.
  for (const trial::TTryDate& date : trial::DefaultTryDates())
    dates += (dates.isEmpty() ? "" : ",") + FromBytes(date.Text());
  return dates;
}

// The words of a text, split at blanks (and at commas where a list is asked for).
std::vector<std::string> Words(const QString& text, const char* separators) {
  std::vector<std::string> words;
  // The separators are a regular expression. Empty parts are skipped, so blanks at either end add
  // no word and a blank field gives an empty list.
  for (const QString& word : text.split(QRegularExpression(separators), Qt::SkipEmptyParts))
    words.push_back(ToBytes(word));
  return words;
}

}  // namespace

TTryDialog::TTryDialog(QWidget* parent, const std::string& program) : QDialog(parent) {
  setObjectName("TTryDialog");
  setWindowTitle("Try");
  auto* form = new QFormLayout;
  EditCommand = new QLineEdit(FromBytes(program), this);
  EditCommand->setObjectName("EditCommand");
  EditCommand->setMinimumWidth(360);
  EditCommand->setToolTip("The DOS program and its arguments, as typed at the DOS prompt");
  EditDates = new QLineEdit(DefaultDates(), this);
  EditDates->setObjectName("EditDates");
  EditDates->setToolTip("YYYY-MM-DD, comma-separated: one run under DOSBox on each");
  EditCaptures = new QLineEdit(this);
  EditCaptures->setObjectName("EditCaptures");
  EditCaptures->setToolTip("DOS files the program writes (OUT.TXT, C:\\DATA\\LIST.TXT), shown after each run");
  // The letter after & becomes the field's shortcut, so the letters of the labels and the check
  // boxes should stay different.
  form->addRow("&Command line:", EditCommand);
  form->addRow("&Dates:", EditDates);
  form->addRow("Ca&pture files:", EditCaptures);
  CheckCompare = new QCheckBox("Before and after a &Fix (on a copy)", this);
  CheckCompare->setObjectName("CheckCompare");
  CheckCompare->setChecked(true);
  CheckDriver = new QCheckBox("&Load the clock driver TOLVN.SYS first", this);
  CheckDriver->setObjectName("CheckDriver");
  CheckDriver->setChecked(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(CheckCompare);
  layout->addWidget(CheckDriver);
  layout->addWidget(buttons);
}

trial::TTryRequest TTryDialog::Request() const {
  trial::TTryRequest request;
  const std::vector<std::string> words = Words(EditCommand->text(), "\\s+");
  // Has to come before front(), which needs at least one word.
  if (words.empty()) RaiseUserError("Give the DOS program to try");
  request.Program = words.front();
  // "C:\X.EXE /A  B" gives the program C:\X.EXE and the arguments /A and B; the number of blanks
  // between them is lost.
  request.Arguments.assign(words.begin() + 1, words.end());
  request.Dates = trial::ParseTryDates(ToBytes(EditDates->text()));
  request.Captures = Words(EditCaptures->text(), "[\\s,]+");
  request.Compare = CheckCompare->isChecked();
  request.Driver = CheckDriver->isChecked();
  return request;
}

}  // namespace tolvane::app
