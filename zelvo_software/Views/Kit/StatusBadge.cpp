/*
 * Paints its text in white on a pill filled with the tint and takes its size from the text's own
 * metrics. setText also decides visibility, overriding an earlier show or hide.
 */
#include "Views/Kit/StatusBadge.h"

#include <QPainter>
#include <QPainterPath>

#include "Views/Kit/KitFonts.h"

namespace nuvra {

StatusBadge::StatusBadge(const QString& text, ColorRole tint, QWidget* parent) : QWidget(parent), m_tint(tint) {
    setFont(kitFont(TextStyle::caption2, {.bold = true}));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(text);
}

void StatusBadge::setText(const QString& text) {
    m_text = text;
    setVisible(!text.isEmpty());
    updateGeometry();
    update();
}

void StatusBadge::setTint(ColorRole tint) {
    m_tint = tint;
    update();
}

QSize StatusBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    const int height = textLineHeight(font()) + 2;
    // Never narrower than tall, so a short text gives a circle: at a height of 16, an advance of 5
    // needs 15 and gets 16, while an advance of 40 gets 50.
    return {std::max(height, metrics.horizontalAdvance(m_text) + 10), height};
}

void StatusBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF area = rect();
    path.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(path, kitColor(m_tint, palette()));
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

}  // namespace nuvra
