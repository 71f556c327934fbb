#include "app/HelpViewer.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "app/AppText.h"
#include "platform/DosFs.h"
#include "settings/MainState.h"

namespace tolvane::app {

QString HomeFileHostPath(const char* fileName) {
  auto host = dos::HostPathOf(JoinPath(Homepath(), fileName));
  return host ? FromBytes(*host) : QString();
}

QRect HelpPlacement(const QRect& mainFrame, const QRect& screen, const QSize& wanted) {
  const int height = std::min(wanted.height(), screen.height());
  // The height is already cut to the screen's, so the upper limit cannot fall below the lower one,
  // as clamp requires.
  const int top = std::clamp(mainFrame.top(), screen.top(), screen.bottom() + 1 - height);
  const int roomRight = screen.right() - mainFrame.right();
  const int roomLeft = mainFrame.left() - screen.left();
  const int room = std::max(roomRight, roomLeft);
  // QRect's right() is the last pixel inside, hence the + 1 below. On a screen 1920 wide with the
  // main window at 100 to 899, 1020 pixels are free on the right, so a help window of 640 starts
  // at 900.
  if (room >= kHelpMinWidth) {
    const int width = std::min(wanted.width(), room);
    const int left = roomRight >= roomLeft ? mainFrame.right() + 1 : mainFrame.left() - width;
    return {left, top, width, height};
  }
  const int width = std::min(wanted.width(), screen.width());
  const int left = roomRight >= roomLeft ? screen.right() + 1 - width : screen.left();
  return {left, top, width, height};
}

THelpViewer::THelpViewer(QWidget* parent) : QDialog(parent) {
  setObjectName("THelpViewer");
  setWindowFlags(Qt::Window);
  setWindowTitle("Tolvane 2000 Help");
  resize(640, 520);
  Browser = new QTextBrowser(this);
  Browser->setOpenExternalLinks(true);
  // The text is wrapped to the window's width; examples keep their lines but wrap when wider.
  Browser->setLineWrapMode(QTextEdit::WidgetWidth);
  Browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Browser->document()->setDefaultStyleSheet("pre { white-space: pre-wrap; }");
  BtnBack = new QPushButton("&Back", this);
  BtnBack->setObjectName("BtnBack");
  BtnBack->setEnabled(false);
  connect(BtnBack, &QPushButton::clicked, Browser, &QTextBrowser::backward);
  connect(Browser, &QTextBrowser::backwardAvailable, BtnBack, &QPushButton::setEnabled);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(4, 4, 4, 0);
  buttons->addWidget(BtnBack);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(buttons);
  layout->addWidget(Browser);
}

void THelpViewer::ShowContents() { ShowHomeFile(kHelpFile); }

void THelpViewer::ShowHomeFile(const char* fileName) {
  const QString path = HomeFileHostPath(fileName);
  QFile file(path);
  if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
    file.close();
    Browser->setSearchPaths({QFileInfo(path).absolutePath()});
    // Opened as a source, so that its links and Back move within the help.
    Browser->clearHistory();
    Browser->setSource(QUrl::fromLocalFile(path), QTextDocument::HtmlResource);
  } else {
    Browser->setPlainText(QString("Cannot find the %1 file.").arg(fileName));
  }
  Browser->moveCursor(QTextCursor::Start);
  if (!isVisible()) {
    if (QWidget* main = parentWidget(); main && main->isVisible()) {
      const QScreen* screen = main->screen();
      // The window's own frame is not known before it is shown: the main window's stands for it.
      const QSize frame = main->frameGeometry().size() - main->size();
      const QRect place = HelpPlacement(main->frameGeometry(), screen->availableGeometry(), QSize(640, 520) + frame);
      resize(place.size() - frame);
      move(place.topLeft());
    }
  }
  show();
  raise();
  activateWindow();
}

}  // namespace tolvane::app
