#include "app/HelpViewer.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/AppText.h"
#include "platform/DosFs.h"
#include "settings/MainState.h"

namespace tolvane::app {

QString HomeFileHostPath(const char* fileName) {
  auto host = dos::HostPathOf(JoinPath(Homepath(), fileName));
  return host ? FromBytes(*host) : QString();
}

THelpViewer::THelpViewer(QWidget* parent) : QDialog(parent) {
  setObjectName("THelpViewer");
  setWindowFlags(Qt::Window);
  setWindowTitle("Tolvane 2000 Help");
  resize(640, 520);
  Browser = new QTextBrowser(this);
  Browser->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Browser);
}

void THelpViewer::ShowContents() { ShowHomeFile(kHelpFile); }

void THelpViewer::ShowHomeFile(const char* fileName) {
  const QString path = HomeFileHostPath(fileName);
  QFile file(path);
  if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
    Browser->setSearchPaths({QFileInfo(path).absolutePath()});
    Browser->setHtml(QString::fromUtf8(file.readAll()));
  } else {
    Browser->setPlainText(QString("Cannot find the %1 file.").arg(fileName));
  }
  Browser->moveCursor(QTextCursor::Start);
  show();
  raise();
  activateWindow();
}

}  // namespace tolvane::app
