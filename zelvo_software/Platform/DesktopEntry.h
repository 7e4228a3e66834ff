#pragma once

#include <QString>

namespace nuvra {

// The launcher entry's name (com.zelvosoftware.Nuvra.desktop without its suffix): the window carries it so
// that docks group the window with its launcher, and notifications name it as their sender.
inline QString desktopEntryName() { return QStringLiteral("com.zelvosoftware.Nuvra"); }

}  // namespace nuvra
