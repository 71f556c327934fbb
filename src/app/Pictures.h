#pragma once
// The program's pictures from its resources, each drawn at 1x and at 2x ("name@2x.png"): a
// screen with a device pixel ratio of 2 gets the picture drawn for it, not the 1x one enlarged.
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tolvane::app {

// The picture at both densities ("folder", "clock", "fix_hot").
QIcon PictureIcon(const QString& name);
// A toolbar picture: the normal look, the highlighted one ("_hot") under the pointer and the
// disabled one ("_off") when it was drawn.
QIcon ToolIcon(const QString& name);
// The picture at its own size for a screen of this device pixel ratio (the 2x pixels from 1.5 on).
QPixmap PicturePixmap(const QString& name, qreal devicePixelRatio);
// The same for the application's screens.
QPixmap PicturePixmap(const QString& name);

}  // namespace tolvane::app
