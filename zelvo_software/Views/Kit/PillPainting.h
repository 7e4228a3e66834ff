#pragma once

#include <QMargins>
#include <QRect>
#include <QString>

#include "Views/Kit/KitColors.h"

class QColor;
class QPainter;
class QPalette;

namespace nuvra {

// A pill's measures, shared by the Pill widget and the list rows that paint pills.
inline constexpr QMargins kPillMargins{8, 3, 9, 3};
inline constexpr int kPillSpacing = 4;
inline constexpr int kPillSymbolSize = 12;

// The text's colour on the pill: the tint, made legible on its wash over the window where the tint is a
// neutral grey (a hue keeps its own colour, which names the state).
QColor pillInk(ColorRole tint, const QPalette& palette);
// The capsule's wash of the tint, rounded by half its height.
void paintPillBackground(QPainter& painter, const QRectF& rect, ColorRole tint, const QPalette& palette);
// A whole pill (wash, symbol, caption-bold text in the tint) as the Pill widget shows it; the size it takes.
QSize paintedPillSize(const QString& text, bool hasSymbol);
void paintPill(QPainter& painter, const QPoint& topLeft, const QString& text, const QString& symbol, ColorRole tint,
               const QPalette& palette);

}  // namespace nuvra
