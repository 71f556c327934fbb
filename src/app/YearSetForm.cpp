/*
 * Lays out the range dialog and keeps its two year boxes 99 apart. A text change in one box writes
 * the other, whose own change signal computes back the same year and stops there. The handlers run
 * through Guarded, as reading a box can raise EConvertError. The caller reads the result with
 * StartYear, which parses the start box afresh.
 */
#include "app/YearSetForm.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdint>

#include "app/AppText.h"
#include "app/Guarded.h"
#include "app/Widgets.h"
#include "settings/DriverInstall.h"
#include "text/Errors.h"
#include "text/Format.h"
#include "text/Text.h"

namespace tolvane::app {
namespace {

QLabel* BoldLabel(QWidget* parent, const char* text, const QColor& color) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setFont(SansPoints(9, true));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

// Sets a box's text only when it differs, so that the two boxes settle after one exchange.
void SetIfDifferent(QLineEdit* edit, long long value) {
  // Compared as text: 1950 sets "2049", and the answer 2049 - 99 finds "1950" already there, so no
  // further signal is sent.
  const QString text = QString::number(value);
  if (edit->text() != text) edit->setText(text);
}

// The box's text as a 32-bit integer, as the year boxes have always been read.
long long YearOf(const QLineEdit* edit) {
  const std::string text = ToBytes(edit->text());
  const long long value = StrToInt(text);
  // StrToInt's result is held in 64 bits, so the range can be tested here before StartYear narrows
  // it to int.
  if (value < INT32_MIN || value > INT32_MAX) throw EConvertError(Format("'%s' is not a valid integer value", {text}));
  return value;
}

}  // namespace

TYearSetForm::TYearSetForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TYearSetForm");
  MakeFixedDialog(this, "Set Range", 283, 157);

  Place(BoldLabel(this, "Set Range of 100 Years", Qt::blue), 75, 18, 154, 16);
  auto* bevel = Place(new QFrame(this), 8, 26, 265, 81);
  bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  // The frame's top edge at 26 runs behind the heading, which covers 18 to 34; lowering the frame
  // keeps it beneath the heading and the other controls.
  bevel->lower();
  Place(BoldLabel(this, "From", Qt::black), 56, 64, 33, 16);
  EditStartYear = Place(new QLineEdit("1950", this), 96, 62, 41, 21);
  EditStartYear->setObjectName("EditStartYear");
  Place(BoldLabel(this, "To", Qt::black), 144, 64, 16, 16);
  EditEndYear = Place(new QLineEdit("2049", this), 167, 62, 41, 21);
  EditEndYear->setObjectName("EditEndYear");
  OKBtn = Place(new QPushButton("OK", this), 79, 118, 75, 25);
  CancelBtn = Place(new QPushButton("Cancel", this), 167, 118, 75, 25);
  OKBtn->setDefault(true);

  setTabOrder(EditStartYear, EditEndYear);
  setTabOrder(EditEndYear, OKBtn);
  setTabOrder(OKBtn, CancelBtn);

  // Connected after the boxes have their first texts, so building the form triggers no exchange.
  connect(EditStartYear, &QLineEdit::textChanged, this, [this] { Guarded(this, [this] { EditStartYearChange(); }); });
  connect(EditEndYear, &QLineEdit::textChanged, this, [this] { Guarded(this, [this] { EditEndYearChange(); }); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OKBtnClick(); }); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  EditStartYear->setFocus();
}

// Sums in 64 bits: a 32-bit year near the top of the range must not wrap.
void TYearSetForm::EditStartYearChange() {
  // A box cleared for typing is no error and leaves the other as it was.
  if (EditStartYear->text().isEmpty()) return;
  SetIfDifferent(EditEndYear, YearOf(EditStartYear) + 99);
}

void TYearSetForm::EditEndYearChange() {
  if (EditEndYear->text().isEmpty()) return;
  SetIfDifferent(EditStartYear, YearOf(EditEndYear) - 99);
}

// The cast loses nothing, because YearOf has already refused values outside 32 bits.
int TYearSetForm::StartYear() const { return static_cast<int>(YearOf(EditStartYear)); }

void TYearSetForm::OKBtnClick() {
  // Must come before accept: an exception raised here skips it and leaves the dialog open.
  CheckStartYear(ToBytes(EditStartYear->text()));
  accept();
}

}  // namespace tolvane::app
