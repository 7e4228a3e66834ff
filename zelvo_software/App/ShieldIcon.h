#pragma once

#include <QIcon>

namespace nuvra {

// The application's shield-and-lock symbol, drawn at the sizes a tray or a title bar asks for.
QIcon shieldIcon();

}  // namespace nuvra
