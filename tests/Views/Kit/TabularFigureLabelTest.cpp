/*
 * Checks how text with figures is cut into cells and laid out, then that the label built for it
 * asks for a width that depends on the number of digits, not on which they are. The expected
 * widths are measured here from the same font, so no pixel values are fixed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "Views/Kit/TabularFigureLabel.h"

namespace nuvra {
namespace {

qreal widestDigit(const QFont& font) {
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    return widest;
}

// Every digit takes the widest digit's cell, the runs between digits their own advance, one after another.
TEST(TabularFigures, DigitsTakeCellsOfTheWidestDigit) {
    QFont font = QApplication::font();
    font.setPointSizeF(28);
    font.setBold(true);
    const qreal digit = widestDigit(font);
    const qreal percent = QFontMetricsF(font).horizontalAdvance(QStringLiteral("%"));
    // Neighbouring digits each get their own cell, while the characters between digits stay
    // together with their spaces: "~ 7 / 9" gives "~ ", "7", " / " and "9". Empty text gives no
    // cells.
    const struct {
        QString text;
        QStringList pieces;
    } cases[] = {
        {QStringLiteral("0%"), {QStringLiteral("0"), QStringLiteral("%")}},
        {QStringLiteral("100%"), {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("%")}},
        {QStringLiteral("~ 7 / 9"),
         {QStringLiteral("~ "), QStringLiteral("7"), QStringLiteral(" / "), QStringLiteral("9")}},
        {QString(), {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QList<FigureCell> cells = tabularFigureCells(font, c.text);
        // Stops the test on a mismatch, since the loop indexes both lists by the same position.
        ASSERT_EQ(cells.size(), c.pieces.size());
        // The running sum of the widths so far: the cells of "100%" start at 0, 1, 2 and 3 digit
        // widths.
        qreal left = 0;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i].text, c.pieces[i]);
            EXPECT_DOUBLE_EQ(cells[i].left, left);
            const bool isDigit = c.pieces[i].size() == 1 && c.pieces[i][0].isDigit();
            EXPECT_DOUBLE_EQ(cells[i].width, isDigit ? digit : QFontMetricsF(font).horizontalAdvance(c.pieces[i]));
            left += cells[i].width;
        }
    }
    // A figure keeps its width whatever its digits: the label asks for the same room for 11% as for 88%.
    TabularFigureLabel label;
    label.setFont(font);
    // Each text has two digits and a percent sign, so the width is two digit cells plus the sign's
    // advance, rounded up to whole pixels.
    for (const QString& text : {QStringLiteral("11%"), QStringLiteral("88%"), QStringLiteral("40%")}) {
        label.setText(text);
        EXPECT_EQ(label.sizeHint().width(), int(std::ceil(2 * digit + percent))) << text.toStdString();
        EXPECT_EQ(label.accessibleName(), text);
    }
}

}  // namespace
}  // namespace nuvra
