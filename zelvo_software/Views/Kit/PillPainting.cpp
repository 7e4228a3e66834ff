/*
 * Measures a pill and paints it straight onto a painter, with no widget behind it. paintPill takes
 * its rectangle from paintedPillSize, lays the wash, then places symbol and text from the left
 * inside the margins, so measuring and painting have to agree on font, margins and spacing.
 */
#include "Views/Kit/PillPainting.h"

#include <QColor>
#include <QFontMetrics>
#include <QPalette>
#include <QPainter>
#include <QPainterPath>
#include <QPaintDevice>

#include "Views/Kit/KitFonts.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {
namespace {

constexpr double kPillWash = 0.14;

// Used both to measure and to draw: with two different fonts the text would no longer fit its
// capsule.
QFont pillFont() { return kitFont(TextStyle::caption, {.bold = true}); }

}  // namespace

QColor pillInk(ColorRole tint, const QPalette& palette) {
    const QColor ink = kitColor(tint, palette);
    if (tint != ColorRole::secondaryText && tint != ColorRole::tertiaryText) return ink;
    const QColor window = palette.color(QPalette::Window);
    // The translucent wash as it looks once laid on the window, mixed per channel: 0.5 over a
    // white window gives 1 + (0.5 - 1) * 0.14 = 0.93.
    const QColor wash = QColor::fromRgbF(float(window.redF() + (ink.redF() - window.redF()) * kPillWash),
                                         float(window.greenF() + (ink.greenF() - window.greenF()) * kPillWash),
                                         float(window.blueF() + (ink.blueF() - window.blueF()) * kPillWash));
    return legibleInk(ink, wash, palette.color(QPalette::WindowText));
}

void paintPillBackground(QPainter& painter, const QRectF& rect, ColorRole tint, const QPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.fillPath(path, withOpacity(kitColor(tint, palette), kPillWash));
    painter.restore();
}

QSize paintedPillSize(const QString& text, bool hasSymbol) {
    const QFontMetrics metrics(pillFont());
    // The taller of symbol and text sets the height. With a symbol, a font 16 high and a text 40
    // wide, the pill is 8 + 12 + 4 + 40 + 9 = 73 by 3 + 16 + 3 = 22.
    const int inner = std::max(hasSymbol ? kPillSymbolSize : 0, metrics.height());
    const int symbolWidth = hasSymbol ? kPillSymbolSize + kPillSpacing : 0;
    return {kPillMargins.left() + symbolWidth + metrics.horizontalAdvance(text) + kPillMargins.right(),
            kPillMargins.top() + inner + kPillMargins.bottom()};
}

void paintPill(QPainter& painter, const QPoint& topLeft, const QString& text, const QString& symbol, ColorRole tint,
               const QPalette& palette) {
    const QRect area(topLeft, paintedPillSize(text, !symbol.isEmpty()));
    paintPillBackground(painter, QRectF(area), tint, palette);
    const QRect inner = area.marginsRemoved(kPillMargins);
    int x = inner.left();
    const QColor color = pillInk(tint, palette);
    if (!symbol.isEmpty()) {
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        painter.drawPixmap(QPoint(x, inner.top() + (inner.height() - kPillSymbolSize) / 2),
                           SymbolMap::pixmap(symbol, kPillSymbolSize, color, ratio));
        x += kPillSymbolSize + kPillSpacing;
    }
    painter.save();
    painter.setFont(pillFont());
    painter.setPen(color);
    // QRect::right() is left + width - 1, so the + 1 gives the text the full advance that was
    // measured.
    painter.drawText(QRect(x, inner.top(), inner.right() + 1 - x, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text);
    painter.restore();
}

}  // namespace nuvra
