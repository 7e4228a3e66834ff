#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include "Views/support/GoldenImage.h"

namespace nuvra::testing {
namespace {

// A window-sized picture of a few lines of text in the bundled font, as a screenshot shows them.
QImage textPicture(const QStringList& lines) {
    QImage image(660, 580, QImage::Format_ARGB32);
    image.fill(QColor(0xf6, 0xf6, 0xf6));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    painter.setPen(QColor(0x20, 0x20, 0x20));
    int baseline = 40;
    for (const QString& line : lines) {
        painter.drawText(24, baseline, line);
        baseline += 24;
    }
    return image;
}

const QStringList kLines = {QStringLiteral("Kasa ayarları"), QStringLiteral("Açarken hesap parolası iste"),
                            QStringLiteral("Sahip onayı"), QStringLiteral("Touch ID")};

QStringList replaced(QStringList lines, int index, const QString& line) {
    lines[index] = line;
    return lines;
}

// Antialiasing noise: a few edge pixels of the text, far apart, take their right neighbour's value (a
// glyph edge one pixel over), and the whole picture is a shade lighter.
QImage withAntialiasingNoise(const QImage& picture) {
    QImage noisy = picture.convertToFormat(QImage::Format_ARGB32);
    const QColor background = QColor(noisy.pixel(0, 0));
    int moved = 0;
    for (int y = 0; y < noisy.height() && moved < 6; y += 7) {
        for (int x = 0; x + 1 < noisy.width() && moved < 6; ++x) {
            if (QColor(noisy.pixel(x, y)) != background && QColor(noisy.pixel(x + 1, y)) == background) {
                noisy.setPixel(x, y, noisy.pixel(x + 1, y));
                ++moved;
                break;
            }
        }
    }
    for (int y = 0; y < noisy.height(); ++y) {
        for (int x = 0; x < noisy.width(); ++x) {
            const QColor c(noisy.pixel(x, y));
            noisy.setPixel(x, y,
                           qRgb(std::min(255, c.red() + 6), std::min(255, c.green() + 6), std::min(255, c.blue() + 6)));
        }
    }
    return noisy;
}

TEST(GoldenImageTest, OneChangedWordOrSymbolFailsWhileAntialiasingNoisePasses) {
    const QImage golden = textPicture(kLines);
    struct Case {
        const char* what;
        QImage actual;
        bool matches;
    };
    const Case cases[] = {
        {"same picture", textPicture(kLines), true},
        {"antialiasing noise", withAntialiasingNoise(golden), true},
        {"one word changed", textPicture(replaced(kLines, 1, QStringLiteral("Açarken hesap anahtarı iste"))), false},
        {"one word added", textPicture(replaced(kLines, 1, QStringLiteral("Açarken hesap parolası / parmak izi iste"))),
         false},
        {"one letter changed", textPicture(replaced(kLines, 3, QStringLiteral("Touch IB"))), false},
        {"one symbol changed", textPicture(replaced(kLines, 2, QStringLiteral("Sahip onayı ✓"))), false},
        {"other size", textPicture(kLines).copy(0, 0, 660, 579), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bool(imagesMatch(golden, c.actual)), c.matches)
            << c.what << ": " << imagesMatch(golden, c.actual).message();
    }
    // The noise really is there: every pixel differs a little, and the moved edge pixels a lot.
    EXPECT_FALSE(imagesMatch(golden, withAntialiasingNoise(golden), {.channelTolerance = 0, .differingPixels = 8}));
}

}  // namespace
}  // namespace nuvra::testing
