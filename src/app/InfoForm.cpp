#include "app/InfoForm.h"

#include <QLabel>
#include <QPushButton>

#include "app/CodePane.h"
#include "app/LinesView.h"
#include "app/Report.h"
#include "app/TryAction.h"
#include "app/Widgets.h"

namespace tolvane::app {

TInfoForm::TInfoForm(QWidget* parent, const std::vector<std::string>& paneLines, std::function<void()> printer1Click,
                     TCodeOfLine codeOfLine)
    : QDialog(parent), printer1Click_(std::move(printer1Click)), codeOfLine_(std::move(codeOfLine)) {
  setObjectName("TInfoForm");
  MakeFixedDialog(this, "Information", 458, 322);

  LabelTitle = Place(new QLabel(QString::fromLatin1(kReportTitle), this), 40, 10, 353, 16);
  LabelTitle->setObjectName("LabelTitle");
  LabelTitle->setAlignment(Qt::AlignCenter);
  LabelTitle->setFont(SansPixels(13, true));

  // A view over the lines, not a copy: a pane of a million lines would double the program.
  MemoMsg = Place(new TLinesView(this, paneLines, SansPixels(11)), 2, 33, 454, 253);
  MemoMsg->setObjectName("MemoMsg");
  MemoMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // It opens on the last line, where the run's lines ended.
  MemoMsg->SetCurrentLine(MemoMsg->LineCount() - 1);
  // "Try..." on a line that names a file.
  AddTryMenu(MemoMsg, paneLines);

  BtnPrint = Place(new QPushButton("&Print ...", this), 138, 292, 75, 25);
  BtnPrint->setFont(SansPoints(8, true));
  BtnPrint->setAutoDefault(false);
  connect(BtnPrint, &QPushButton::clicked, this, &TInfoForm::BtnPrintClick);
  BtnOk = Place(new QPushButton("&OK", this), 249, 293, 75, 25);
  BtnOk->setFont(SansPoints(8, true));
  BtnOk->setDefault(true);
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  setTabOrder(BtnPrint, BtnOk);

  if (codeOfLine_) {
    // Left of the two buttons, where the window has room: it keeps its size until Code is opened.
    BtnCode = Place(new QPushButton("&Code", this), 27, 293, 75, 25);
    BtnCode->setObjectName("BtnCode");
    BtnCode->setFont(SansPoints(8, true));
    BtnCode->setAutoDefault(false);
    setTabOrder(BtnOk, BtnCode);
    code_ = std::make_unique<TCodePane>(this, BtnCode);
    connect(MemoMsg, &TLinesView::currentLineChanged, this, &TInfoForm::ShowCodeOfCursorLine);
    connect(BtnCode, &QPushButton::toggled, this, &TInfoForm::ShowCodeOfCursorLine);
    ShowCodeOfCursorLine();
  }
  BtnOk->setFocus();
}

TInfoForm::~TInfoForm() = default;

void TInfoForm::ShowCodeOfCursorLine() {
  if (!code_) return;
  const QString code = codeOfLine_(MemoMsg->CurrentLine());
  code_->SetText(code.isEmpty() ? QStringLiteral("Put the cursor on the line of an instance to see its code.") : code);
}

void TInfoForm::BtnPrintClick() {
  if (printer1Click_) printer1Click_();
}

}  // namespace tolvane::app
