/*
 * Draws small text and alters or searches the result, giving the image comparison known input. The
 * text is drawn on a fixed flat background, and the gamma change relies on that same colour to
 * work out how much ink each pixel holds. Its ink argument must therefore be the colour the text
 * was drawn in.
 */
#include "Views/support/GoldenPictures.h"

#include <QPainter>
#include <QPointF>
#include <QString>
#include <algorithm>
#include <cmath>

#include "Views/Kit/KitFonts.h"

namespace nuvra::testing {

QImage smallTextPicture(const QStringList& lines, const QFont& font, const QColor& ink, qreal shift) {
    QImage image(240, 56, QImage::Format_ARGB32);
    image.fill(kSmallTextBackground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(ink);
    // Baselines fall at 20 and 42 in a picture 56 high; a third would be at 64, below the edge.
    qreal baseline = 20;
    for (const QString& line : lines) {
        // QPointF keeps a fractional shift, so 0.5 starts the text at 12.5, between two pixels.
        painter.drawText(QPointF(12 + shift, baseline), line);
        baseline += 22;
    }
    return image;
}

std::vector<QFont> smallFonts() {
    std::vector<QFont> fonts = {kitFont(TextStyle::caption2)};
    for (int pixels : {10, 11, 12, 13}) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixels);
        fonts.push_back(font);
    }
    QFont headline(QStringLiteral("DejaVu Sans"));
    headline.setPixelSize(13);
    headline.setBold(true);
    fonts.push_back(headline);
    // The 9 here is in points, so its pixel size follows the screen's resolution, unlike the sizes
    // set in pixels above.
    const QFont plainSessionBase(QStringLiteral("DejaVu Sans"), 9);
    for (TextStyle style : {TextStyle::caption, TextStyle::caption2}) fonts.push_back(kitFont(style, plainSessionBase));
    return fonts;
}

QImage withGamma(const QImage& picture, const QColor& ink, double gamma) {
    QImage changed = picture.convertToFormat(QImage::Format_ARGB32);
    // With background 246 and ink 46, a value of 146 is coverage 0.5; gamma 2 makes it 0.25 and
    // the result 196, which is lighter. A gamma below 1 darkens. Both differences change sign
    // together, so ink lighter than the background works too.
    const auto channel = [gamma](int value, int background, int full) {
        // Without contrast in this channel the division below would be by zero.
        if (background == full) return value;
        const double coverage = std::clamp(double(background - value) / double(background - full), 0.0, 1.0);
        return int(std::lround(background - std::pow(coverage, gamma) * (background - full)));
    };
    for (int y = 0; y < changed.height(); ++y) {
        for (int x = 0; x < changed.width(); ++x) {
            const QRgb c = changed.pixel(x, y);
            changed.setPixel(x, y,
                             qRgb(channel(qRed(c), kSmallTextBackground.red(), ink.red()),
                                  channel(qGreen(c), kSmallTextBackground.green(), ink.green()),
                                  channel(qBlue(c), kSmallTextBackground.blue(), ink.blue())));
        }
    }
    return changed;
}

std::vector<QPoint> dotsOverLetters(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
    const auto at = [&image](int x, int y) { return int(image.constScanLine(y)[x]); };
    std::vector<QPoint> dots;
    // The tests below read from one row above to five rows below and one column to each side,
    // which sets these limits.
    for (int y = 1; y + 5 < image.height(); ++y) {
        for (int x = 1; x + 1 < image.width(); ++x) {
            const int dot = at(x, y);
            bool alone = true;
            for (int dy = -1; dy <= 1 && alone; ++dy)
                for (int dx = -1; dx <= 1 && alone; ++dx)
                    if (dx != 0 || dy != 0) alone = at(x + dx, y + dy) - dot > 80;
            bool body = false;
            // The pixel just above the dot stands for the local background. With background 246
            // and a dot of 100, the neighbours are 146 lighter, and ink darker than 166 two to
            // five rows down counts as the letter.
            for (int dy = 2; dy <= 5 && alone && !body; ++dy)
                for (int dx = -1; dx <= 1 && !body; ++dx) body = at(x + dx, y + dy) < at(x, y - 1) - 80;
            if (alone && body) dots.emplace_back(x, y);
        }
    }
    return dots;
}

}  // namespace nuvra::testing
