#include "Views/Kit/MarkLegibility.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <vector>

namespace nuvra {

namespace {

// A row whose darkest pixel is at least this light reads as a gap: antialiasing leaves a faint edge there.
constexpr int kGapLightness = 170;
// How far above the asked size the search goes; past it the asked size stands.
constexpr int kLargestStep = 6;

const QString& markedCapitals() {
    // İ, Ü, Ö and Ğ: letters to draw, not a text to translate.
    static const QString letters = QStringLiteral(u"\u0130\u00dc\u00d6\u011e");
    return letters;
}

// The darkest value of each row of the letter as the font draws it, top to bottom.
std::vector<int> rowDarkness(const QFont& font, QChar letter) {
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(letter) + 4, metrics.height() + 4, QImage::Format_Grayscale8);
    image.fill(255);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(2, 2 + metrics.ascent(), QString(letter));
    }
    std::vector<int> darkest(image.height(), 255);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        darkest[y] = *std::min_element(row, row + image.width());
    }
    return darkest;
}

bool markStandsApart(const QFont& font, QChar letter) {
    const std::vector<int> darkest = rowDarkness(font, letter);
    const auto inked = [](int value) { return value < kGapLightness; };
    const auto top = std::find_if(darkest.begin(), darkest.end(), inked);
    if (top == darkest.end()) return true;
    // The mark's rows, then a gap, then the letter's body.
    const auto gap = std::find_if_not(top, darkest.end(), inked);
    return gap != darkest.end() && std::find_if(gap, darkest.end(), inked) != darkest.end();
}

}  // namespace

bool marksStandApart(const QFont& font, const QString& letters) {
    return std::all_of(letters.begin(), letters.end(), [&](QChar letter) { return markStandsApart(font, letter); });
}

int legiblePixelSize(const QFont& font, int pixels) {
    static QHash<QString, int> known;
    const QString key = font.family() + QLatin1Char('/') + QString::number(font.weight()) + QLatin1Char('/') +
                        QString::number(int(font.style())) + QLatin1Char('/') + QString::number(pixels);
    if (const auto found = known.constFind(key); found != known.cend()) return *found;
    int legible = pixels;
    for (int size = pixels; size <= pixels + kLargestStep; ++size) {
        QFont probe = font;
        probe.setPixelSize(size);
        if (marksStandApart(probe, markedCapitals())) {
            legible = size;
            break;
        }
    }
    known.insert(key, legible);
    return legible;
}

}  // namespace nuvra
