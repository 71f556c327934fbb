#include "app/InfoForm.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/AppText.h"
#include "app/Report.h"
#include "app/Widgets.h"

namespace tolvane::app {

TInfoForm::TInfoForm(QWidget* parent, const std::vector<std::string>& paneLines, std::function<void()> printer1Click)
    : QDialog(parent), printer1Click_(std::move(printer1Click)) {
  setObjectName("TInfoForm");
  MakeFixedDialog(this, "Information", 458, 322);

  LabelTitle = Place(new QLabel(QString::fromLatin1(kReportTitle), this), 40, 10, 353, 16);
  LabelTitle->setObjectName("LabelTitle");
  LabelTitle->setAlignment(Qt::AlignCenter);
  LabelTitle->setFont(SansPixels(13, true));

  MemoMsg = Place(new QPlainTextEdit(this), 2, 33, 454, 253);
  MemoMsg->setObjectName("MemoMsg");
  MemoMsg->setReadOnly(true);
  MemoMsg->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoMsg->setFont(SansPixels(11));
  // One insert for all lines: it opens scrolled to the last line, as line-by-line appends left it.
  if (!paneLines.empty()) MemoMsg->appendPlainText(JoinedLines(paneLines));

  BtnPrint = Place(new QPushButton("&Print ...", this), 138, 292, 75, 25);
  BtnPrint->setFont(SansPoints(8, true));
  BtnPrint->setAutoDefault(false);
  connect(BtnPrint, &QPushButton::clicked, this, &TInfoForm::BtnPrintClick);
  BtnOk = Place(new QPushButton("&OK", this), 249, 293, 75, 25);
  BtnOk->setFont(SansPoints(8, true));
  BtnOk->setDefault(true);
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  setTabOrder(BtnPrint, BtnOk);
  BtnOk->setFocus();
}

void TInfoForm::BtnPrintClick() {
  if (printer1Click_) printer1Click_();
}

}  // namespace tolvane::app
