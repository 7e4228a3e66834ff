/*
 * Lays a line out in cells so that changing digits don't shift their neighbours.
 * tabularFigureCells does the measuring, and both sizeHint and paintEvent call it with the current
 * font and text, so the room asked for and the drawing agree. Nothing is cached between calls.
 */
#include "Views/Kit/TabularFigureLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "Views/Kit/KitFonts.h"

namespace nuvra {

namespace {
// Digits of other scripts, which QChar::isDigit would accept, stay in the ordinary runs, as
// digitWidth is measured on 0 to 9 alone.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}  // namespace

QList<FigureCell> tabularFigureCells(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    qreal digitWidth = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        digitWidth = std::max(digitWidth, metrics.horizontalAdvance(QLatin1Char(digit)));
    QList<FigureCell> cells;
    qreal left = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A digit is a piece by itself; anything else runs on to the next digit. With digits 8
        // wide and a comma 3 wide, "12,5" gives cells at 0, 8, 16 and 19.
        qsizetype end = i + 1;
        if (!isAsciiDigit(text[i]))
            while (end < text.size() && !isAsciiDigit(text[end])) ++end;
        const QString piece = text.mid(i, end - i);
        const qreal width = isAsciiDigit(text[i]) ? digitWidth : metrics.horizontalAdvance(piece);
        cells.append({piece, left, width});
        left += width;
        i = end;
    }
    return cells;
}

TabularFigureLabel::TabularFigureLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void TabularFigureLabel::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize TabularFigureLabel::sizeHint() const {
    const QList<FigureCell> cells = tabularFigureCells(font(), m_text);
    const qreal width = cells.isEmpty() ? 0 : cells.last().left + cells.last().width;
    // Rounded up, as a width of 27.4 cut to 27 would be too narrow for the line.
    return {int(std::ceil(width)), textLineHeight(font())};
}

void TabularFigureLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) updateGeometry();
}

void TabularFigureLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetricsF metrics(font());
    // Right-aligned and vertically centred in whatever room the layout gives.
    const qreal left = width() - sizeHint().width();
    // drawText at a point takes the baseline, not the top: a height of 30 with a line of 20 and an
    // ascent of 16 gives 21.
    const qreal baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    for (const FigureCell& cell : tabularFigureCells(font(), m_text)) {
        // A digit 6 wide in a cell of 8 moves in by 1; other runs fill their cell and get 0.
        const qreal inset = (cell.width - metrics.horizontalAdvance(cell.text)) / 2;
        painter.drawText(QPointF(left + cell.left + inset, baseline), cell.text);
    }
}

}  // namespace nuvra
