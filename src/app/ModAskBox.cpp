/*
 * Asks in a modal dialog with fixed coordinates what to do about the file named in the label, and
 * returns the answer. The constructor shortens the label's quoted path to fit one line, adds the
 * explanation and makes three buttons through AnswerButton, each of which stores its answer and
 * closes the box. If no button is clicked, answer_ is still Closed when AskIndirectQuestion reads
 * it.
 */
#include "app/ModAskBox.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/BoxWrap.h"
#include "app/Widgets.h"

namespace tolvane::app {

const char* const TModAskBox::kExplanation =
    "Tolvane 2000 has found a problem  in a file it cannot fix at this time because it is currently in "
    "use. Tolvane 2000 can create a batch file called \"Copyfile.BAT\"  that will repair this file later "
    "in MS-DOS mode.  To do this click, \"Fix file indirect";

TModAskBox::TModAskBox(QWidget* parent, const QString& label) : QDialog(parent) {
  setObjectName("TModAskBox");
  MakeFixedDialog(this, "Indirectly Modify File", 374, 242);
  setFont(SansPixels(11, true));

  // Made before the label and the memo, so that it lies beneath them.
  auto* bevel = Place(new QFrame(this), 11, 7, 342, 191);
  bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  LabelAsk = Place(new QLabel(this), 17, 15, 304, 13);
  LabelAsk->setObjectName("LabelAsk");
  LabelAsk->setTextFormat(Qt::PlainText);
  // One line: a long path loses its middle, never its file name, and stands whole in the tooltip.
  setProperty("boxText", label);
  // The path is what stands between the first and the last quote. In 'Modify "C:\A\B.EXE"?' the
  // quotes are at 7 and 18, which gives ten characters from 8 on. With no quote or just one the
  // path is empty and the label is shown unshortened.
  const auto open = label.indexOf('"'), close = label.lastIndexOf('"');
  const QString path = open >= 0 && close > open ? label.mid(open + 1, close - open - 1) : QString();
  const QFontMetrics metrics = LabelAsk->fontMetrics();
  // The width of the text around the path, quotes included; at 100 pixels the path may take 204 of
  // the label's 304.
  const int frame = metrics.horizontalAdvance(label) - metrics.horizontalAdvance(path);
  const QString shown =
      path.isEmpty() ? label : label.left(open + 1) + ElideMiddleOfPath(path, metrics, 304 - frame) + label.mid(close);
  LabelAsk->setText(shown);
  if (shown != label) LabelAsk->setToolTip(path);
  Memo1 = Place(new QPlainTextEdit(this), 15, 33, 333, 160);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setPlainText(QString::fromLatin1(kExplanation));
  QPalette face = Memo1->palette();
  // The read-only text takes the button colour, so that it does not look like a field to type in.
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  Memo1->setPalette(face);

  Button1 = AnswerButton("&Indirectly Modify", 48, 112, TModAnswer::Modify);
  Button2 = AnswerButton("&Skip", 167, 83, TModAnswer::Skip);
  Button3 = AnswerButton("&Cancel", 256, 83, TModAnswer::Cancel);
  Button1->setDefault(true);
  Button1->setFocus();
}

QPushButton* TModAskBox::AnswerButton(const char* text, int left, int width, TModAnswer answer) {
  auto* button = Place(new QPushButton(QString::fromLatin1(text), this), left, 209, width, 26);
  connect(button, &QPushButton::clicked, this, [this, answer] {
    answer_ = answer;
    accept();
  });
  return button;
}

void TModAskBox::keyPressEvent(QKeyEvent* event) {
  // Esc is the Cancel button's key; closing by the system menu stays "closed otherwise".
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Clicking the button stores Cancel; the base class would reject the dialog and leave the
    // answer at Closed.
    Button3->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

TModAnswer AskIndirectQuestion(QWidget* parent, const QString& label) {
  TModAskBox box(parent, label);
  box.exec();
  return box.Answer();
}

}  // namespace tolvane::app
