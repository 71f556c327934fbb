#pragma once
// The splash: no border, always on top, centred; "splash.bmp" from the home directory when it is
// there (client area = picture + 5 each way, 5 x 5 without). Closes on its timer (2.5 s, started
// by the caller), a key press, or a click on the picture.
#include <QDialog>
#include <QTimer>

namespace tolvane::app {

class TClickLabel;

class TSplashForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSplashForm(QWidget* parent);
  QTimer Timer1;  // 2500 ms, created disabled
  TClickLabel* Image;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// Loads a file of the home directory into a picture when it exists; otherwise does nothing.
void LoadHomePicture(QPixmap& picture, const char* fileName);

}  // namespace tolvane::app
