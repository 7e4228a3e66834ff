#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

namespace nuvra {

// The application's shield-and-lock symbol: one drawing (the icon the launcher entry names, installed
// into the hicolor theme), used by the window, the tray and the menus at the sizes they ask for.
QIcon shieldIcon();
// The sizes drawn for the icon, and installed next to the scalable one.
const QList<int>& shieldIconSizes();
// The symbol drawn `size` pixels square on a transparent ground.
QImage drawShield(int size);

}  // namespace nuvra
