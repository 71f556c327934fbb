#include "app/InfoForm.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <algorithm>

#include "app/CodePane.h"
#include "app/LinesView.h"
#include "app/Report.h"
#include "app/TryAction.h"
#include "app/Widgets.h"

namespace tolvane::app {
namespace {

constexpr QSize kDesigned(458, 322);
constexpr QRect kLines(2, 33, 454, 253);
// Below the lines: the buttons' row, as designed.
constexpr int kBelowLines = 322 - (33 + 253);
constexpr int kMargin = 8;

}  // namespace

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
    setTabOrder(BtnOk, BtnCode);
    code_ = std::make_unique<TCodePane>(this, BtnCode);
    // The lines and the code share a splitter; closed, it holds the lines alone where designed.
    splitter_ = Place(new QSplitter(Qt::Vertical, this), kLines.x(), kLines.y(), kLines.width(), kLines.height());
    splitter_->setObjectName("CodeSplitter");
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(MemoMsg);
    splitter_->addWidget(code_->Pane());
    splitter_->lower();
    code_->Pane()->hide();
    code_->SetArrangement([this](bool open) { ArrangeCode(open); });
    connect(MemoMsg, &TLinesView::currentLineChanged, this, &TInfoForm::ShowCodeOfCursorLine);
    connect(BtnCode, &QPushButton::toggled, this, &TInfoForm::ShowCodeOfCursorLine);
    ShowCodeOfCursorLine();
  }
  BtnOk->setFocus();
}

TInfoForm::~TInfoForm() = default;

void TInfoForm::ArrangeCode(bool open) {
  if (!open) {
    setFixedSize(kDesigned);
    PlaceParts();
    return;
  }
  // Wide enough for the code, tall enough for both, then as far as the screen has room.
  const QSize wanted(std::max(kDesigned.width(), TCodePane::kWidth + 2 * kMargin),
                     kDesigned.height() + TCodePane::kHeight + kMargin);
  const QSize least(kDesigned.width(), kDesigned.height() + TCodePane::kMinHeight);
  const QSize margins = isVisible() ? frameGeometry().size() - size() : QSize();
  QRect frame(pos(), wanted + margins);
  if (const QScreen* screen = this->screen(); screen && isVisible())
    frame = FitFrameInRoom(frame, margins, screen->availableGeometry(), least);
  setMinimumSize(least);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(frame.size() - margins);
  if (isVisible() && frame.topLeft() != pos()) move(frame.topLeft());
  const int room = height() - kLines.y() - kBelowLines;
  splitter_->setSizes({room - (room * TCodePane::kHeight) / (kLines.height() + TCodePane::kHeight),
                       (room * TCodePane::kHeight) / (kLines.height() + TCodePane::kHeight)});
  PlaceParts();
}

void TInfoForm::PlaceParts() {
  if (!splitter_) return;
  // The title and the buttons keep their designed places, centred as the window widens; the
  // splitter takes the room between them.
  const int shift = (width() - kDesigned.width()) / 2;
  const int drop = height() - kDesigned.height();
  LabelTitle->move(40 + shift, 10);
  BtnCode->move(27 + shift, 293 + drop);
  BtnPrint->move(138 + shift, 292 + drop);
  BtnOk->move(249 + shift, 293 + drop);
  splitter_->setGeometry(kLines.x(), kLines.y(), width() - (kDesigned.width() - kLines.width()),
                         kLines.height() + drop);
}

void TInfoForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceParts();
}

void TInfoForm::ShowCodeOfCursorLine() {
  if (!code_) return;
  const QString code = codeOfLine_(MemoMsg->CurrentLine());
  code_->SetText(code.isEmpty() ? QStringLiteral("Put the cursor on the line of an instance to see its code.") : code);
}

void TInfoForm::BtnPrintClick() {
  if (printer1Click_) printer1Click_();
}

}  // namespace tolvane::app
