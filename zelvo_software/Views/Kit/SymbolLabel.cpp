/*
 * Holds a pixmap drawn for the current symbol, size, tint and enabled state; the setters and
 * changeEvent renew it through redraw. An explicit colour wins over the role until setTint clears
 * it.
 */
#include "Views/Kit/SymbolLabel.h"

#include <QEvent>
#include <algorithm>

#include "Views/Kit/SymbolMap.h"

namespace nuvra {

SymbolLabel::SymbolLabel(const QString& symbol, int size, ColorRole tint, QWidget* parent)
    : QLabel(parent), m_symbol(symbol), m_size(size), m_role(tint) {
    setAlignment(Qt::AlignCenter);
    setFixedSize(size, size);
    redraw();
}

void SymbolLabel::setSymbol(const QString& symbol) {
    if (symbol == m_symbol) return;
    m_symbol = symbol;
    redraw();
}

void SymbolLabel::setSymbolSize(int size) {
    m_size = size;
    // A symbol of 16 in a frame of 28 gives a side of 28, one of 32 gives 32. Fixing both sides
    // also replaces a height fixed from outside, as SymbolHeading does.
    const int side = std::max(m_frame, size);
    setFixedSize(side, side);
    redraw();
}

void SymbolLabel::setFrameSide(int side) {
    m_frame = side;
    setSymbolSize(m_size);
}

void SymbolLabel::setTint(ColorRole role) {
    m_role = role;
    m_explicit = QColor();
    redraw();
}

void SymbolLabel::setTintColor(const QColor& color) {
    m_explicit = color;
    redraw();
}

QColor SymbolLabel::tintColor() const { return m_explicit.isValid() ? m_explicit : kitColor(m_role, palette()); }

void SymbolLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // The colour is baked into the pixmap, so a new palette or enabled state shows only after a
    // redraw.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) redraw();
}

void SymbolLabel::redraw() {
    if (m_symbol.isEmpty()) {
        clear();
        return;
    }
    QColor tint = tintColor();
    if (!isEnabled()) tint.setAlphaF(0.35f);
    setPixmap(SymbolMap::pixmap(m_symbol, m_size, tint, devicePixelRatioF()));
}

}  // namespace nuvra
