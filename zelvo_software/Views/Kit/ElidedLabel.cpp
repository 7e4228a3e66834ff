/*
 * Shows a text on one line, shortened to the width at hand, with the full text in a tool tip while
 * it is cut. The shortened form is worked out anew at each paint and never stored, so m_text stays
 * whole.
 */
#include "Views/Kit/ElidedLabel.h"

#include <QPainter>

#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PlainToolTip.h"

namespace nuvra {

ElidedLabel::ElidedLabel(const QString& text, Qt::TextElideMode mode, QWidget* parent)
    : QFrame(parent), m_text(text), m_mode(mode) {
    // An ignored width policy lets the layout squeeze the label below its text's width, which is
    // what makes eliding happen.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    updateGeometry();
    refreshToolTip();
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

QString ElidedLabel::displayedText() const {
    QString single = m_text;
    // A line break becomes a space, so a text of several lines still shows as one.
    single.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return fontMetrics().elidedText(single, m_mode, contentsRect().width());
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(m_text) + 2, textLineHeight(font())};
}

QSize ElidedLabel::minimumSizeHint() const { return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, textLineHeight(font())}; }

void ElidedLabel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(m_alignment), displayedText());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    refreshToolTip();
}

void ElidedLabel::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Whether the text is cut depends on the width, so the tool tip is settled again on show, as
    // on a resize or a new text.
    refreshToolTip();
}

void ElidedLabel::refreshToolTip() { setToolTip(isElided() ? plainToolTip(m_text) : QString()); }

}  // namespace nuvra
