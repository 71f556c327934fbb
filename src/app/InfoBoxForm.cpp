#include "app/InfoBoxForm.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "app/BoxWrap.h"
#include "app/CodePane.h"
#include "app/Pictures.h"
#include "app/Widgets.h"

namespace tolvane::app {
namespace {

constexpr int kLabelWidth = 273;
constexpr int kLabelHeight = 57;
constexpr const char* kBefore = "Problem found in file ";
constexpr const char* kAfter = " at position ";

// With a line spacing of 14, four lines take 56 pixels and fit the label's 57; a fifth does not.
bool Fits(const QStringList& lines, const QFontMetrics& metrics, int height) {
  return static_cast<int>(lines.size()) * metrics.lineSpacing() <= height;
}

}  // namespace

// The last " at position " ends the path, so a path that holds these words itself stays whole. A
// missing ending gives -1, which is not beyond start, and so an empty result.
QString PathOfFixQuestion(const QString& question) {
  if (!question.startsWith(kBefore)) return {};
  const auto end = question.lastIndexOf(kAfter);
  const auto start = static_cast<qsizetype>(qstrlen(kBefore));
  return end > start ? question.mid(start, end - start) : QString();
}

// Tries three steps in turn: the whole text, the path with a shorter middle, then the path cut
// without regard to its file name. A path that is not empty must occur in the question, since the
// text is split around it.
QString FitFixQuestion(const QString& question, const QString& path, const QFontMetrics& metrics, int width,
                       int height) {
  QStringList lines = WrapAtBreaks(question, metrics, width);
  if (Fits(lines, metrics, height) || path.isEmpty()) return lines.join('\n');
  // The path gets shorter until the question fits; the file name stays whole.
  const auto at = question.indexOf(path);
  const QString before = question.left(at), after = question.mid(at + path.size());
  for (int room = metrics.horizontalAdvance(path); room > 0; room -= metrics.averageCharWidth()) {
    lines = WrapAtBreaks(before + ElideMiddleOfPath(path, metrics, room) + after, metrics, width);
    if (Fits(lines, metrics, height)) return lines.join('\n');
  }
  // A file name too long for the label on its own loses its middle too (its start and extension stay).
  for (int room = width; room > 0; room -= metrics.averageCharWidth()) {
    lines = WrapAtBreaks(before + metrics.elidedText(path, Qt::ElideMiddle, room) + after, metrics, width);
    if (Fits(lines, metrics, height)) break;
  }
  // When not even the narrowest try fits, that last try is returned and the label cuts it.
  return lines.join('\n');
}

TInfoBoxForm::TInfoBoxForm(QWidget* parent, const QString& question, const QString& details) : QDialog(parent) {
  setObjectName("TInfoBoxForm");
  MakeFixedDialog(this, "Infomation", 366, 148);
  setFont(SansPixels(11, true));

  auto* bevel = Place(new QFrame(this), 8, 8, 353, 81);
  bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  auto* image = Place(new QLabel(this), 16, 24, 33, 33);
  image->setPixmap(PicturePixmap("clock"));
  LabelStr = Place(new QLabel(this), 72, 24, kLabelWidth, kLabelHeight);
  LabelStr->setObjectName("LabelStr");
  LabelStr->setTextFormat(Qt::PlainText);
  LabelStr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The lines are broken here: a label's own wrap cannot break inside a path and cuts it.
  setProperty("boxText", question);
  path_ = PathOfFixQuestion(question);
  const QString shown = FitFixQuestion(question, path_, LabelStr->fontMetrics(), kLabelWidth, kLabelHeight);
  LabelStr->setText(shown);
  QString allDetails = details;
  if (!path_.isEmpty() && !QString(shown).remove('\n').contains(path_)) {
    LabelStr->setToolTip(path_);
    allDetails = "File: " + path_ + (details.isEmpty() ? QString() : "\n\n" + details);
  }

  Button1 = AnswerButton("&Yes", 40, TFixAnswer::Yes);
  Button2 = AnswerButton("&No", 120, TFixAnswer::No);
  Button3 = AnswerButton("Yes &all", 200, TFixAnswer::YesAll);
  Button4 = AnswerButton("N&o All", 280, TFixAnswer::NoAll);
  // Enter presses the button that has the focus (a dialog's push buttons are auto-default), and
  // Yes while the focus is on no button.
  Button1->setDefault(true);

  if (!allDetails.isEmpty()) {
    // Under the clock, inside the bevel: the box keeps its size until Details is opened.
    BtnDetails = Place(new QPushButton("&Details", this), 12, 62, 56, 22);
    BtnDetails->setObjectName("BtnDetails");
    BtnDetails->setFont(SansPixels(10));
    details_ = std::make_unique<TCodePane>(this, BtnDetails);
    details_->SetText(allDetails);
  }
  Button1->setFocus();
}

// Defined here, where TCodePane is a complete type; the header only declares it, and unique_ptr
// needs the whole type to delete it.
TInfoBoxForm::~TInfoBoxForm() = default;

QPushButton* TInfoBoxForm::AnswerButton(const char* text, int left, TFixAnswer answer) {
  auto* button = Place(new QPushButton(QString::fromLatin1(text), this), left, 104, 65, 33);
  connect(button, &QPushButton::clicked, this, [this, answer] {
    answer_ = answer;
    accept();
  });
  return button;
}

TFixAnswer AskFixQuestion(QWidget* parent, const QString& question, const QString& details) {
  TInfoBoxForm form(parent, question, details);
  form.exec();
  return form.Answer();
}

}  // namespace tolvane::app
