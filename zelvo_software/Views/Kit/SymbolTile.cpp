/*
 * Puts a symbol on a faint wash of its own tint, either as a widget or as a finished pixmap.
 * SymbolTile resolves its colour role against the palette at each paint, so it follows the theme;
 * roundBadge takes a fixed colour, and its caller needs a new badge when that colour changes. Both
 * get the symbol from SymbolMap at the target's pixel ratio.
 */
#include "Views/Kit/SymbolTile.h"

#include <QPainter>
#include <QPainterPath>

#include "Views/Kit/SymbolMap.h"

namespace nuvra {

namespace {
constexpr qreal kBadgeFillOpacity = 0.15;
}  // namespace

SymbolTile::SymbolTile(const QString& symbol, ColorRole tint, int edge, int symbolSize, qreal cornerRadius,
                       qreal fillOpacity, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_tint(tint), m_edge(edge), m_symbolSize(symbolSize),
      m_radius(cornerRadius), m_fillOpacity(fillOpacity) {
    setFixedSize(edge, edge);
}

void SymbolTile::setSymbol(const QString& symbol) {
    if (symbol == m_symbol) return;
    m_symbol = symbol;
    update();
}

void SymbolTile::setTint(ColorRole tint) {
    if (tint == m_tint) return;
    m_tint = tint;
    update();
}

void SymbolTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = kitColor(m_tint, palette());
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(tile, withOpacity(tint, m_fillOpacity));
    if (m_symbol.isEmpty()) return;
    const QPixmap picture = SymbolMap::pixmap(m_symbol, m_symbolSize, tint, devicePixelRatioF());
    // A symbol of 16 in a tile of 28 starts at 6, 6; dividing by 2.0 keeps the half pixel of an
    // odd difference.
    const QPointF corner((width() - m_symbolSize) / 2.0, (height() - m_symbolSize) / 2.0);
    painter.drawPixmap(corner, picture);
}

QPixmap roundBadge(const QString& symbol, const QString& text, const QColor& tint, int edge, qreal ratio) {
    // Allocated in physical pixels: an edge of 26 at ratio 2 gives 52. With the ratio set before
    // the painter opens, all drawing below stays in logical units from 0 to 26.
    QPixmap badge(QSize(edge, edge) * ratio);
    badge.setDevicePixelRatio(ratio);
    // A new pixmap's pixels are undefined until filled, and the corners outside the circle are
    // never painted.
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(tint, kBadgeFillOpacity));
    painter.drawEllipse(QRectF(0, 0, edge, edge));
    if (!symbol.isEmpty()) {
        // Integer arithmetic that scales with the badge: an edge of 26 gives 10, an edge of 40
        // gives 15.
        const int size = edge * 10 / 26;
        painter.drawPixmap(QPointF((edge - size) / 2.0, (edge - size) / 2.0), SymbolMap::pixmap(symbol, size, tint, ratio));
    } else {
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(edge * 12 / 26);
        painter.setFont(font);
        // The circle was drawn with no pen, and text is drawn with the pen, so one is set here.
        painter.setPen(tint);
        painter.drawText(QRectF(0, 0, edge, edge), Qt::AlignCenter, text);
    }
    return badge;
}

}  // namespace nuvra
