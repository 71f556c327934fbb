#include "app/InfoBoxForm.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "app/CodePane.h"
#include "app/Widgets.h"

namespace tolvane::app {

TInfoBoxForm::TInfoBoxForm(QWidget* parent, const QString& question, const QString& details) : QDialog(parent) {
  setObjectName("TInfoBoxForm");
  MakeFixedDialog(this, "Infomation", 366, 148);
  setFont(SansPixels(11, true));

  auto* bevel = Place(new QFrame(this), 8, 8, 353, 81);
  bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  auto* image = Place(new QLabel(this), 16, 24, 33, 33);
  image->setPixmap(QPixmap(":/pictures/clock.png"));
  LabelStr = Place(new QLabel(question, this), 72, 24, 273, 57);
  LabelStr->setObjectName("LabelStr");
  LabelStr->setWordWrap(true);
  LabelStr->setTextFormat(Qt::PlainText);
  LabelStr->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  Button1 = AnswerButton("&Yes", 40, TFixAnswer::Yes);
  Button2 = AnswerButton("&No", 120, TFixAnswer::No);
  Button3 = AnswerButton("Yes &all", 200, TFixAnswer::YesAll);
  Button4 = AnswerButton("N&o All", 280, TFixAnswer::NoAll);
  Button1->setDefault(true);

  if (!details.isEmpty()) {
    // Under the clock, inside the bevel: the box keeps its size until Details is opened.
    BtnDetails = Place(new QPushButton("&Details", this), 12, 62, 56, 22);
    BtnDetails->setObjectName("BtnDetails");
    BtnDetails->setFont(SansPixels(10));
    BtnDetails->setAutoDefault(false);
    details_ = std::make_unique<TCodePane>(this, BtnDetails);
    details_->SetText(details);
  }
  Button1->setFocus();
}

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
