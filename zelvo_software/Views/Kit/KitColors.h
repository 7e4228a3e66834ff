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
// WCAG's contrast of two opaque colours, from 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);
// The least contrast small text keeps against what it stands on (WCAG's 4.5 to 1).
inline constexpr double kLeastTextContrast = 4.5;
// `ink`, or where it reads too faintly on `background`, the least step of it towards the palette's own text
// colour (darker on a light background, lighter on a dark one) that keeps `least` contrast.
QColor legibleInk(const QColor& ink, const QColor& background, const QColor& text, double least = kLeastTextContrast);
// Sets the widget's text colour (WindowText and Text) to the role.
void setTextColorRole(QWidget* widget, ColorRole role);

}  // namespace nuvra
