/*
 * Builds the borderless splash window around a picture from the home directory and closes it with
 * accept. The timer, a click on the picture and a key press all end in the same accepted result.
 * The constructor sets the timer up but does not start it, so the caller must do so for the window
 * to close by itself.
 */
#include "app/SplashForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>

#include "app/AppText.h"
#include "app/Widgets.h"
#include "platform/DosFs.h"
#include "settings/MainState.h"

namespace tolvane::app {

void LoadHomePicture(QPixmap& picture, const char* fileName) {
  const std::string path = JoinPath(Homepath(), fileName);
  if (!dos::FileExists(path)) return;
  if (auto host = dos::HostPathOf(path)) picture.load(FromBytes(*host));
}

TSplashForm::TSplashForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TSplashForm");
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(2);
  Image = new TClickLabel(panel);
  Image->setScaledContents(true);
  QPixmap picture;
  LoadHomePicture(picture, "splash.bmp");
  if (!picture.isNull()) Image->setPixmap(picture);
  auto* panelLayout = new QHBoxLayout(panel);
  panelLayout->setContentsMargins(2, 2, 2, 2);
  panelLayout->addWidget(Image);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel);
  // A null picture has size 0 x 0, hence 5 x 5. The size is fixed before CenterOnScreen, which
  // reads it.
  setFixedSize(picture.width() + 5, picture.height() + 5);
  CenterOnScreen(this);

  Timer1.setInterval(2500);
  Timer1.setSingleShot(true);
  connect(&Timer1, &QTimer::timeout, this, &QDialog::accept);
  connect(Image, &TClickLabel::clicked, this, &QDialog::accept);
}

// The base handler is not called, so Escape accepts as other keys do instead of rejecting the
// dialog.
void TSplashForm::keyPressEvent(QKeyEvent* event) {
  event->accept();
  accept();
}

}  // namespace tolvane::app
