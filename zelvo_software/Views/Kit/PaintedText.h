#pragma once

#include <QRect>
#include <QString>

#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"

class QPainter;
class QPalette;

namespace nuvra {

// Plain text in a kit style and colour role, as a painted list row draws it where a label stood.
struct PaintedTextStyle {
    TextStyle style = TextStyle::body;
    ColorRole color = ColorRole::primaryText;
    TextStyleOptions options = {};
};

// One line's height and width, and the height of the text wrapped at words into `width`.
int paintedLineHeight(const PaintedTextStyle& style);
int paintedTextWidth(const PaintedTextStyle& style, const QString& text);
int paintedWrappedHeight(const PaintedTextStyle& style, const QString& text, int width);
// Draws the text in the rectangle: one line, vertically centred and cut with an ellipsis when too
// long, or wrapped at words from the top.
void paintLine(QPainter& painter, const QRect& rect, const PaintedTextStyle& style, const QPalette& palette,
               const QString& text, Qt::TextElideMode elide = Qt::ElideRight);
void paintWrapped(QPainter& painter, const QRect& rect, const PaintedTextStyle& style, const QPalette& palette,
                  const QString& text);

}  // namespace nuvra
