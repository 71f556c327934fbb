#include "app/OptionForm.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/AppText.h"
#include "app/Guarded.h"
#include "app/Pickers.h"
#include "app/Widgets.h"

namespace tolvane::app {
namespace {

// How much taller the dialog and its frame are while the pattern-file fields are shown.
constexpr int kPatternRows = 56;

// The button takes no focus, so a click leaves the focus where it was and Tab passes over it.
QToolButton* DotsButton(QWidget* parent, int left, int top, int width, int height) {
  auto* button = Place(new QToolButton(parent), left, top, width, height);
  button->setText("...");
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TOptionForm::TOptionForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TOptionForm");
  MakeFixedDialog(this, "Configuration", 355, 200);

  auto* label1 = Place(new QLabel("Options", this), 32, 16, 50, 16);
  label1->setFont(SansPoints(9, true));
  Bevel1 = Place(new QFrame(this), 8, 24, 337, 137);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  // The caption covers y 16 to 32 and the frame starts at 24. Being made later, the frame would
  // lie on top and draw its line across the caption.
  Bevel1->lower();

  CheckOnlyExecIf = Place(new QCheckBox("&Only Search Executable Files", this), 95, 41, 175, 17);
  CheckBackUpIf = Place(new QCheckBox("Backup Modified Files", this), 95, 68, 131, 17);
  CheckOverWriteRecFile = Place(new QCheckBox("Overwrite Log File", this), 95, 94, 131, 17);
  Label6 = Place(new TClickLabel("Log File", this), 46, 123, 37, 13);
  EditRecFile = Place(new QLineEdit(this), 95, 119, 149, 21);
  SpeedButton3 = DotsButton(this, 249, 118, 24, 21);
  LabelEditPattern = Place(new QLabel("Sulotion Pattern File:", this), -9, 146, 97, 13);
  EditPattern = Place(new QLineEdit(this), 95, 142, 149, 20);
  SpeedButton2 = DotsButton(this, 250, 142, 24, 20);
  LabelEditSearch = Place(new QLabel("Search Pattern File:", this), -7, 186, 93, 13);
  EditSearch = Place(new QLineEdit(this), 95, 182, 149, 20);
  SpeedButton1 = DotsButton(this, 250, 182, 24, 20);
  OKBtn = Place(new QPushButton("OK", this), 151, 164, 75, 25);
  CancelBtn = Place(new QPushButton("Cancel", this), 247, 164, 75, 25);
  OKBtn->setDefault(true);
  for (QLabel* label : {LabelEditPattern, LabelEditSearch}) {
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setWordWrap(true);
  }
  // Hidden explicitly, one by one, because PatternFieldsShown reads that flag.
  for (QWidget* hidden : {static_cast<QWidget*>(LabelEditPattern), static_cast<QWidget*>(EditPattern),
                          static_cast<QWidget*>(SpeedButton2), static_cast<QWidget*>(LabelEditSearch),
                          static_cast<QWidget*>(EditSearch), static_cast<QWidget*>(SpeedButton1)})
    hidden->hide();

  // Hidden fields keep their place in this chain but Tab skips them: until they are shown it goes
  // from CheckBackUpIf straight to EditRecFile.
  setTabOrder(CheckOnlyExecIf, CheckBackUpIf);
  setTabOrder(CheckBackUpIf, EditPattern);
  setTabOrder(EditPattern, EditRecFile);
  setTabOrder(EditRecFile, OKBtn);
  setTabOrder(OKBtn, CancelBtn);
  setTabOrder(CancelBtn, CheckOverWriteRecFile);
  setTabOrder(CheckOverWriteRecFile, EditSearch);

  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(Label6, &TClickLabel::doubleClicked, this, &TOptionForm::Label6DblClick);
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { Guarded(this, [this] { SpeedButton3Click(); }); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { Guarded(this, [this] { SpeedButton2Click(); }); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { Guarded(this, [this] { SpeedButton1Click(); }); });
  CheckOnlyExecIf->setFocus();
}

// Has to run before the dialog does. The constructor leaves the fields empty, and Apply would
// write those blanks over the state.
void TOptionForm::Fill(const TMainState& state) {
  EditPattern->setText(FromBytes(state.PatternFile));
  EditSearch->setText(FromBytes(state.SearchFile));
  EditRecFile->setText(FromBytes(state.LogFile));
  CheckOnlyExecIf->setChecked(state.OnlyExecIf);
  CheckBackUpIf->setChecked(state.BackUpIf);
  CheckOverWriteRecFile->setChecked(state.OverWriteRecFileIf);
}

void TOptionForm::Apply(TMainState& state) const {
  // A field that was never shown still holds the text Fill gave it, so it can be copied like the
  // others.
  state.PatternFile = ToBytes(EditPattern->text());
  state.SearchFile = ToBytes(EditSearch->text());
  state.LogFile = ToBytes(EditRecFile->text());
  state.OnlyExecIf = CheckOnlyExecIf->checkState() == Qt::Checked;
  state.BackUpIf = CheckBackUpIf->checkState() == Qt::Checked;
  state.OverWriteRecFileIf = CheckOverWriteRecFile->checkState() == Qt::Checked;
}

// Asks isHidden, not isVisible: a child of a dialog that is not on screen is never visible, so
// isVisible would answer false there even for fields switched on. One field speaks for all six,
// which are therefore shown and hidden together.
bool TOptionForm::PatternFieldsShown() const { return !EditPattern->isHidden(); }

void TOptionForm::Label6DblClick() {
  // Read before the loop, which changes what PatternFieldsShown answers.
  const bool show = !PatternFieldsShown();
  for (QWidget* field : {static_cast<QWidget*>(EditPattern), static_cast<QWidget*>(SpeedButton2),
                         static_cast<QWidget*>(LabelEditPattern), static_cast<QWidget*>(EditSearch),
                         static_cast<QWidget*>(SpeedButton1), static_cast<QWidget*>(LabelEditSearch)})
    field->setVisible(show);
  // As designed the two fields lie partly outside the frame and the dialog (their labels left of
  // it, the search field over the buttons): shown, the dialog grows to hold them, the labels move
  // in and the buttons below them; hidden, everything is where it was designed.
  const int grow = show ? kPatternRows : 0;
  // With the fields shown the dialog is 256 high, the frame ends at 24 + 193 = 217 and the buttons
  // start at 220, clear of the search field, which ends at 202.
  setFixedSize(355, 200 + grow);
  Bevel1->setGeometry(8, 24, 337, 137 + grow);
  OKBtn->move(151, 164 + grow);
  CancelBtn->move(247, 164 + grow);
  // Two lines each where the designed labels had one that began outside the dialog.
  if (show) {
    // From x 8 the label ends at 92, three pixels short of the edit boxes at 95.
    LabelEditPattern->setGeometry(8, 139, 84, 28);
    LabelEditSearch->setGeometry(8, 179, 84, 28);
  } else {
    // These numbers repeat the constructor's; a change there has to be made here too, or hiding
    // the fields would not restore the layout.
    LabelEditPattern->setGeometry(-9, 146, 97, 13);
    LabelEditSearch->setGeometry(-7, 186, 93, 13);
  }
}

void TOptionForm::SpeedButton3Click() {
  TFilePick pick;
  pick.title = "Please Create a file to save TOLVN  Procedure Record ";
  // The log is RVXFind.Log: its own kind first, then every file (a pattern file is no log).
  pick.filters = {{"Log Files", {"*.Log"}}, {"All Files", {"*.*"}}};
  pick.fileName = ToBytes(EditRecFile->text());
  if (auto chosen = PickFile(this, pick, ChooseInDialog)) EditRecFile->setText(FromBytes(*chosen));
}

// Sets no title, so the one TFilePick starts with applies.
void TOptionForm::SpeedButton2Click() {
  TFilePick pick;
  pick.filters = {{"2000 Sulotion Pattern File", {"*.RVX"}}};
  pick.fileName = ToBytes(EditPattern->text());
  if (auto chosen = PickFile(this, pick, ChooseInDialog)) EditPattern->setText(FromBytes(*chosen));
}

// Offers the same filter as the pattern file, but reads and writes the search path.
void TOptionForm::SpeedButton1Click() {
  TFilePick pick;
  pick.filters = {{"2000 Sulotion Pattern File", {"*.RVX"}}};
  pick.fileName = ToBytes(EditSearch->text());
  if (auto chosen = PickFile(this, pick, ChooseInDialog)) EditSearch->setText(FromBytes(*chosen));
}

void Option1Click(QWidget* parent, TMainState& state) {
  // The form lives only for this call, so each opening starts afresh from the state, with the
  // pattern fields hidden.
  TOptionForm form(parent);
  form.Fill(state);
  if (form.exec() == QDialog::Accepted) form.Apply(state);
}

}  // namespace tolvane::app
