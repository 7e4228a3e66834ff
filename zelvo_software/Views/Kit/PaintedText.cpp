/*
 * Measures and paints text straight onto a painter, for rows without labels. Each function builds
 * its font from the same style and options, so a measurement holds for the matching paint call as
 * long as both get the same PaintedTextStyle.
 */
#include "Views/Kit/PaintedText.h"

#include <QFontMetrics>
#include <QPainter>

namespace nuvra {

int paintedLineHeight(const PaintedTextStyle& style) { return QFontMetrics(kitFont(style.style, style.options)).height(); }

int paintedTextWidth(const PaintedTextStyle& style, const QString& text) {
    return fittingTextWidth(kitFont(style.style, style.options), text);
}

int paintedWrappedHeight(const PaintedTextStyle& style, const QString& text, int width) {
    // The width is held to at least 1 px, and the tall rectangle leaves room for the wrapped
    // lines.
    return QFontMetrics(kitFont(style.style, style.options))
        .boundingRect(QRect(0, 0, std::max(1, width), 100'000), Qt::AlignLeft | Qt::TextWordWrap, text)
        .height();
}

void paintLine(QPainter& painter, const QRect& rect, const PaintedTextStyle& style, const QPalette& palette,
               const QString& text, Qt::TextElideMode elide) {
    const QFont font = kitFont(style.style, style.options);
    painter.save();
    painter.setFont(font);
    painter.setPen(kitColor(style.color, palette));
    // The text is shortened with the metrics of the font set above, so the cut fits the
    // rectangle's width.
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(text, elide, rect.width()));
    painter.restore();
}

// A height from paintedWrappedHeight fits only a rectangle of the width it was measured for.
void paintWrapped(QPainter& painter, const QRect& rect, const PaintedTextStyle& style, const QPalette& palette,
                  const QString& text) {
    painter.save();
    painter.setFont(kitFont(style.style, style.options));
    painter.setPen(kitColor(style.color, palette));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    painter.restore();
}

}  // namespace nuvra
