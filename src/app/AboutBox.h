#pragma once
// "About": the product picture, the version line and "&Ok". A double-click on the picture shows
// the splash again, without its timer.
#include <QDialog>

class QPushButton;

namespace tolvane::app {

class TClickLabel;

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent);
  TClickLabel* ProgramIcon;
  QPushButton* OKButton;

  static const char* const kVersionLine;
};

}  // namespace tolvane::app
