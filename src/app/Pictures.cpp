/*
 * Builds icons and pixmaps from the PNG resources, choosing files by name, look suffix and pixel
 * density. The icon functions load the 1x and 2x files through AddBoth and let QIcon pick between
 * them, while PicturePixmap picks one itself. A picture that is absent gives a null pixmap or an
 * icon without that look, not an error.
 */
#include "app/Pictures.h"

#include <QFile>
#include <QGuiApplication>

namespace tolvane::app {
namespace {

QString FileOf(const QString& name, int scale) {
  return QString(":/pictures/%1%2.png").arg(name, scale > 1 ? QString("@%1x").arg(scale) : QString());
}

// Adds both densities under one mode; false when the picture was not drawn at all.
bool AddBoth(QIcon& icon, const QString& name, QIcon::Mode mode) {
  bool any = false;
  for (int scale : {1, 2}) {
    QPixmap pixmap(FileOf(name, scale));
    if (pixmap.isNull()) continue;
    // Set before the icon takes the pixmap: 32 pixels at ratio 2 then count as 16 on screen.
    pixmap.setDevicePixelRatio(scale);
    icon.addPixmap(pixmap, mode);
    any = true;
  }
  return any;
}

}  // namespace

QIcon PictureIcon(const QString& name) {
  QIcon icon;
  AddBoth(icon, name, QIcon::Normal);
  return icon;
}

QIcon ToolIcon(const QString& name) {
  QIcon icon;
  AddBoth(icon, name, QIcon::Normal);
  AddBoth(icon, name + "_hot", QIcon::Active);
  AddBoth(icon, name + "_off", QIcon::Disabled);  // otherwise Qt greys the normal one
  return icon;
}

QPixmap PicturePixmap(const QString& name, qreal devicePixelRatio) {
  const int scale = devicePixelRatio >= 1.5 ? 2 : 1;
  QPixmap pixmap(FileOf(name, scale));
  // Without a 2x file the 1x one is loaded and keeps ratio 1, so its size on screen stays right.
  if (pixmap.isNull())
    pixmap.load(FileOf(name, 1));
  else
    pixmap.setDevicePixelRatio(scale);
  return pixmap;
}

QPixmap PicturePixmap(const QString& name) { return PicturePixmap(name, qApp->devicePixelRatio()); }

}  // namespace tolvane::app
