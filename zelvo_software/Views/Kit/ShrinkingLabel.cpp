/*
 * Draws one line of text at a size worked out afresh in each paint from the contents width, so a
 * resize needs no handling of its own. The widget's font stays at full size: the hints and the
 * fitting measure with it, and paintEvent shrinks only a copy.
 */
#include "Views/Kit/ShrinkingLabel.h"

#include <QPainter>

#include "Views/Kit/KitFonts.h"

namespace nuvra {

ShrinkingLabel::ShrinkingLabel(QWidget* parent) : QFrame(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ShrinkingLabel::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    // Drops a tooltip set for the earlier text; a caller that wants one sets it after setText.
    setToolTip(QString());
    updateGeometry();
    update();
}

void ShrinkingLabel::setMinimumScale(double scale) {
    m_minimumScale = std::clamp(scale, 0.1, 1.0);
    update();
}

void ShrinkingLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

double ShrinkingLabel::fittedPointSize() const {
    const double full = font().pointSizeF();
    const int available = contentsRect().width();
    const int needed = fontMetrics().horizontalAdvance(m_text);
    // With a 20 pt font and a text 200 wide, 150 of room gives 15 pt; 60 would give 6 pt, which a
    // minimum scale of 0.5 raises to 10 pt, and paintEvent then elides. The zero test keeps an
    // empty text out of the division.
    if (needed <= available || needed == 0) return full;
    const double scaled = full * double(available) / double(needed);
    return std::max(full * m_minimumScale, scaled);
}

QSize ShrinkingLabel::sizeHint() const { return {fontMetrics().horizontalAdvance(m_text) + 2, textLineHeight(font())}; }

QSize ShrinkingLabel::minimumSizeHint() const { return {0, textLineHeight(font())}; }

void ShrinkingLabel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    QFont fitted = font();
    fitted.setPointSizeF(fittedPointSize());
    painter.setFont(fitted);
    painter.setPen(palette().color(foregroundRole()));
    const QString shown = QFontMetrics(fitted).elidedText(m_text, Qt::ElideRight, contentsRect().width());
    painter.drawText(contentsRect(), int(m_alignment), shown);
}

}  // namespace nuvra
