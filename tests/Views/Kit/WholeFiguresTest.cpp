#include <gtest/gtest.h>

#include <QTextLayout>

#include "Views/Kit/WholeFigures.h"

namespace nuvra {
namespace {

// The lines a text breaks into at `width` pixels in the application's font.
QStringList wrappedLines(const QString& text, int width) {
    QTextLayout layout(text, QFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

TEST(WholeFigures, ANumberKeepsItsUnitAndARateItsPer) {
    const QString rates = QStringLiteral("Paketleme · 3 sn · 44 KB/s · %12");
    const QString whole = withWholeFigures(rates);
    // It reads the same: only where lines may break changes.
    QString shown = whole;
    shown.remove(QChar(0x2060));
    shown.replace(QChar(0x00A0), QLatin1Char(' '));
    EXPECT_EQ(shown, rates);
    // Words, dates and plain slashes are left alone.
    EXPECT_EQ(withWholeFigures(QStringLiteral("Son sağlık: kasa.nv · 16 Ara 2026")),
              QStringLiteral("Son sağlık: kasa.nv · 16\u00A0Ara 2026"));
    EXPECT_EQ(withWholeFigures(QStringLiteral("a / b")), QStringLiteral("a / b"));

    // However narrow the line, "44 KB/s" and "3 sn" never break inside.
    for (const QString& text : {whole, withWholeFigures(QStringLiteral("Toplu · 44 KB/sn · 1 dosya"))})
        for (int width = 20; width <= 200; width += 4) {
            SCOPED_TRACE(width);
            for (const QString& line : wrappedLines(text, width)) {
                EXPECT_FALSE(line.endsWith(QLatin1Char('/'))) << line.toStdString();
                EXPECT_FALSE(line.endsWith(QStringLiteral("KB"))) << line.toStdString();
                EXPECT_FALSE(line == QStringLiteral("s") || line.startsWith(QStringLiteral("s ·")))
                    << line.toStdString();
            }
        }
}

}  // namespace
}  // namespace nuvra
