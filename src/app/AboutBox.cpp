/*
 * Builds a dialog of fixed size from hand-placed widgets: a sunken panel with picture and texts,
 * and below it the button that accepts the dialog.
 */
#include "app/AboutBox.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "app/Pictures.h"
#include "app/SplashForm.h"
#include "app/Widgets.h"

namespace tolvane::app {

const char* const TAboutBox::kVersionLine = "Tolvane 2000 for Linux, version 0.1.0";

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("TAboutBox");
  MakeFixedDialog(this, "About", 304, 211);
  auto* panel = Place(new QFrame(this), 8, 8, 288, 155);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Matches the 218 x 77 product picture, so it is shown whole, and centres it in the panel: 35 +
  // 218 + 35 = 288.
  ProgramIcon = Place(new TClickLabel(panel), 35, 10, 218, 77);
  ProgramIcon->setPixmap(PicturePixmap("product"));
  auto* version = Place(new QLabel(QString::fromLatin1(kVersionLine), panel), 8, 98, 272, 20);
  version->setAlignment(Qt::AlignCenter);
  auto* note =
      Place(new QLabel("Finds and fixes two-digit years in DOS and Windows programs.", panel), 8, 120, 272, 30);
  note->setAlignment(Qt::AlignCenter);
  note->setWordWrap(true);
  OKButton = Place(new QPushButton("&Ok", this), 114, 174, 75, 25);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(ProgramIcon, &TClickLabel::doubleClicked, this, [this] {
    TSplashForm splash(this);
    // Runs modally over this box, so the splash on the stack lives until it is closed.
    splash.exec();
  });
}

}  // namespace tolvane::app
