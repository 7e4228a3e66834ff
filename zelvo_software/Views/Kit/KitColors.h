#pragma once

#include <QColor>
#include <QPalette>

#include "Models/SystemColor.h"
#include "Views/Kit/StateTint.h"

class QWidget;

namespace nuvra {

// The named colours every view draws with. Tints are the platform's standard hues; the neutral roles
// derive from the widget's palette so light and dark palettes both read well.
enum class ColorRole {
    accent,
    red,
    orange,
    yellow,
    green,
    mint,
    teal,
    blue,
    purple,
    gray,
    primaryText,
    secondaryText,
    tertiaryText,
    cardBackground,
    cardBorder,
    separator,
    windowBackground,
    coverBackdrop,
};

// The colour of a role under a palette (the application's when none is given).
QColor kitColor(ColorRole role, const QPalette& palette);
QColor kitColor(ColorRole role);
// A record's standard colour as a role.
ColorRole colorRole(SystemColor color);
// A view state's tint as a role.
ColorRole colorRole(StateTint tint);
// The same colour with the given opacity (0..1), for tinted backgrounds.
QColor withOpacity(QColor color, double opacity);
// Whether a palette is dark (its window colour is).
bool isDarkPalette(const QPalette& palette);
// Sets the widget's text colour (WindowText and Text) to the role.
void setTextColorRole(QWidget* widget, ColorRole role);

}  // namespace nuvra
