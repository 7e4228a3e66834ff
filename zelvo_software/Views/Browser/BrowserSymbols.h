#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QString>

#include "Views/Kit/KitColors.h"

namespace nuvra {

// The browser's symbols and colour roles, through the kit's symbol map and colours.
namespace BrowserLook {

QIcon symbol(const QString& name, ColorRole tint = ColorRole::secondaryText);
QIcon itemSymbol(const QString& iconName, bool isDirectory);
QColor secondary(const QPalette& palette);
QColor accent(const QPalette& palette);
// `base` at `factor` of its size, semibold or regular: the rows' and cards' smaller texts.
QFont scaledFont(const QFont& base, double factor, bool bold = false);

}  // namespace BrowserLook

}  // namespace nuvra
