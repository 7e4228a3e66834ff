/*
 * Draws a card's rounded background and its one-pixel border, leaving the painter's state as it
 * found it.
 */
#include "Views/Kit/CardPainting.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace nuvra {
namespace {

constexpr double kCardTintWash = 0.08;
constexpr double kCardTintBorder = 0.45;

}  // namespace

void paintCardBackground(QPainter& painter, const QRectF& rect, int radius, const QPalette& palette,
                         std::optional<ColorRole> tint) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen is centred on its path, so half a pixel of inset makes the border fill whole
    // pixels: for a card from 0 to 100 the path runs from 0.5 to 99.5.
    const QRectF area = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    painter.fillPath(path, kitColor(ColorRole::cardBackground, palette));
    QColor border = kitColor(ColorRole::cardBorder, palette);
    if (tint) {
        const QColor color = kitColor(*tint, palette);
        painter.fillPath(path, withOpacity(color, kCardTintWash));
        border = withOpacity(color, kCardTintBorder);
    }
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
    painter.restore();
}

}  // namespace nuvra
