/*
 * Tests the picture comparison itself, with pairs whose verdict is known beforehand. Helpers draw
 * text or take a golden, then apply either an edit a reader would notice (a word, an accent, a
 * dot) or noise such as a rasteriser makes (edge pixels, gamma, a subpixel shift). Each test first
 * gathers its pairs in a table, then compares them in a loop at the end, so a golden that fails to
 * load ends the test before any of the table is compared.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/support/GoldenImage.h"
#include "Views/support/GoldenPictures.h"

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

// Takes the list by value, so the shared constant stays as it is; the index must lie within the
// list.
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
    // At most one pixel is moved in a row, and only every seventh row is looked at, which keeps
    // the six changes at least seven rows apart.
    for (int y = 0; y < noisy.height() && moved < 6; y += 7) {
        for (int x = 0; x + 1 < noisy.width() && moved < 6; ++x) {
            // An ink pixel with background to its right is the right edge of a glyph; copying the
            // neighbour trims that edge by one pixel.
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
            // Adds 6 to each channel and stops at 255: the background 0xf6 goes from 246 to 252,
            // the ink 0x20 from 32 to 38. This runs after the edge search, which relies on the
            // unshifted background colour.
            noisy.setPixel(x, y,
                           qRgb(std::min(255, c.red() + 6), std::min(255, c.green() + 6), std::min(255, c.blue() + 6)));
        }
    }
    return noisy;
}

// The words whose accents and separators are a few pixels at the window's smallest sizes: one of them
// changed must fail wherever the window draws it.
const QStringList kSmallLines = {QStringLiteral("Kapalı · Açık · Özet"), QStringLiteral("1,5 MB · 12.345 · 1,25 sn")};

// Replaces each occurrence in each line. A word that is not there leaves the lines unchanged, and
// a case expected to fail would then compare equal pictures, so the words must be spelled as in
// the list.
QStringList withWord(QStringList lines, const QString& from, const QString& to) {
    for (QString& line : lines) line.replace(from, to);
    return lines;
}

// The dot of an "i" in the smallest text style, put on a blank spot of a real golden.
QImage withDotOfAnI(const QImage& picture) {
    // A PNG may load in an indexed format, which QPainter cannot paint on; ARGB32 takes both
    // painting and direct colours.
    QImage dotted = picture.convertToFormat(QImage::Format_ARGB32);
    // The background is sampled at mid-width, four pixels above the bottom edge, so that place in
    // the golden has to be blank.
    const QColor blank(dotted.pixel(dotted.width() / 2, dotted.height() - 4));
    QPoint spot(-1, -1);
    // Finds the first point, row by row, whose surrounding 17 × 17 block is entirely of the blank
    // colour. Keeping 8 pixels from the borders keeps the block inside the picture.
    for (int y = 8; y + 8 < dotted.height() && spot.x() < 0; ++y) {
        for (int x = 8; x + 8 < dotted.width() && spot.x() < 0; ++x) {
            bool flat = true;
            for (int dy = -8; dy <= 8 && flat; ++dy)
                for (int dx = -8; dx <= 8 && flat; ++dx) flat = QColor(dotted.pixel(x + dx, y + dy)) == blank;
            if (flat) spot = QPoint(x, y);
        }
    }
    // No such spot gives a null picture, which the caller must check before using it.
    if (spot.x() < 0) return {};
    const QFont font = kitFont(TextStyle::caption2);
    const QFontMetrics metrics(font);
    QPainter painter(&dotted);
    painter.setFont(font);
    painter.setPen(kitColor(ColorRole::secondaryText));
    // Only what stands above the letter's body: the dot.
    painter.setClipRect(QRect(spot.x() - 8, spot.y() - 8, 16, 8 - metrics.xHeight()));
    painter.drawText(spot, QStringLiteral("i"));
    return dotted;
}

// The first cases use a picture of ordinary text, then one dot is added to a real golden, and last
// come single marks in small text. Passing and failing cases share the table, so a tolerance made
// looser or stricter shows up in the same run.
TEST(GoldenImageTest, OneChangedWordOrSymbolFailsWhileAntialiasingNoisePasses) {
    const QImage golden = textPicture(kLines);
    struct Case {
        QString what;
        QImage expected;
        QImage actual;
        bool matches;
    };
    std::vector<Case> cases = {
        {QStringLiteral("same picture"), golden, textPicture(kLines), true},
        {QStringLiteral("antialiasing noise"), golden, withAntialiasingNoise(golden), true},
        {QStringLiteral("one word changed"), golden,
         textPicture(replaced(kLines, 1, QStringLiteral("Açarken hesap anahtarı iste"))), false},
        {QStringLiteral("one word added"), golden,
         textPicture(replaced(kLines, 1, QStringLiteral("Açarken hesap parolası / parmak izi iste"))), false},
        {QStringLiteral("one letter changed"), golden, textPicture(replaced(kLines, 3, QStringLiteral("Touch IB"))),
         false},
        {QStringLiteral("one symbol changed"), golden,
         textPicture(replaced(kLines, 2, QStringLiteral("Sahip onayı ✓"))), false},
        {QStringLiteral("other size"), golden, textPicture(kLines).copy(0, 0, 660, 579), false},
    };
    const QImage step3(QStringLiteral(NUVRA_FIXTURES_DIR "/goldens/Wizard/step_3.png"));
    ASSERT_FALSE(step3.isNull());
    const QImage dotted = withDotOfAnI(step3);
    ASSERT_FALSE(dotted.isNull()) << "no blank spot on the golden";
    cases.push_back({QStringLiteral("an i's dot on Wizard/step_3"), step3, dotted, false});
    // Each pair differs in one kind of mark: a dot or cedilla lost, or comma and point exchanged.
    // These are the smallest edits that still change what the text says.
    const std::pair<const char*, const char*> changedMarks[] = {{"Kapalı", "Kapali"}, {"Açık", "Acık"},
                                                                {"Özet", "Ozet"},     {"1,5 MB", "1.5 MB"},
                                                                {"12.345", "12,345"}, {"1,25 sn", "1.25 sn"}};
    for (const QFont& font : smallFonts()) {
        for (const QColor& ink : {QColor(0x20, 0x20, 0x20), kitColor(ColorRole::secondaryText)}) {
            // Points become pixels at 96 dpi, so 9 pt reads as 12.0 px. QFontInfo reports the font
            // really used, not the one asked for.
            const QString where = QStringLiteral(" at %1 px%2 in %3")
                                      .arg(QFontInfo(font).pointSizeF() * 96 / 72, 0, 'f', 1)
                                      .arg(font.bold() ? QStringLiteral(" bold") : QString())
                                      .arg(ink.name());
            const QImage small = smallTextPicture(kSmallLines, font, ink);
            // Each font and ink adds six changed marks that must fail and four kinds of noise that
            // must pass, all against the same picture.
            for (const auto& [from, to] : changedMarks) {
                cases.push_back(
                    {QString::fromUtf8(from) + QStringLiteral("→") + QString::fromUtf8(to) + where, small,
                     smallTextPicture(withWord(kSmallLines, QString::fromUtf8(from), QString::fromUtf8(to)), font, ink),
                     false});
            }
            cases.push_back({QStringLiteral("antialiasing noise") + where, small, withAntialiasingNoise(small), true});
            cases.push_back({QStringLiteral("lighter gamma") + where, small, withGamma(small, ink, 0.8), true});
            cases.push_back({QStringLiteral("darker gamma") + where, small, withGamma(small, ink, 1.25), true});
            cases.push_back({QStringLiteral("a quarter pixel over") + where, small,
                             smallTextPicture(kSmallLines, font, ink, 0.25), true});
        }
    }
    for (const Case& c : cases) {
        EXPECT_EQ(bool(imagesMatch(c.expected, c.actual)), c.matches)
            << c.what.toStdString() << ": " << imagesMatch(c.expected, c.actual).message();
    }
    // The noise really is there: every pixel differs a little, and the moved edge pixels a lot.
    EXPECT_FALSE(imagesMatch(golden, withAntialiasingNoise(golden), {.channelTolerance = 0}));
}

// Gives the pixel the colour of the one right above it, which removes a dot one pixel high. The
// dot must not lie in the top row, as there is no pixel above it.
QImage withoutDot(const QImage& picture, QPoint dot) {
    QImage erased = picture.convertToFormat(QImage::Format_ARGB32);
    erased.setPixel(dot, erased.pixel(dot.x(), dot.y() - 1));
    return erased;
}

// Two base sizes, six styles and two inks give 24 pictures, each with six lost marks that must
// fail and four harmless variations that must pass. The goldens then add one case for each dot
// found.
TEST(GoldenImageTest, ALostDotOfOnePixelFailsWhileNoiseAroundItPasses) {
    struct Case {
        QString what;
        QImage expected;
        QImage actual;
        bool matches;
    };
    std::vector<Case> cases;
    const QStringList marked = {QStringLiteral("İpucu: Ürün Özeti"), QStringLiteral("Ağ · İşlem · Üst")};
    // Each word occurs once in the marked lines, so a replacement takes the mark off a single
    // letter.
    const std::pair<const char*, const char*> lostMarks[] = {{"İpucu", "Ipucu"}, {"İşlem", "Işlem"}, {"Ürün", "Urün"},
                                                             {"Üst", "Ust"},     {"Özeti", "Ozeti"}, {"Ağ", "Ag"}};
    // Counts the dots found over the whole table. Without it the test could pass on a font whose
    // dots are all larger, never having tried the case it is named for.
    int onePixelDots = 0;
    for (const int points : {9, 10}) {
        for (const TextStyle style : {TextStyle::caption2, TextStyle::caption, TextStyle::footnote,
                                      TextStyle::subheadline, TextStyle::callout, TextStyle::body}) {
            // The base font is given explicitly, so the style is derived from 9 or 10 pt here.
            const QFont font = kitFont(style, QFont(QStringLiteral("DejaVu Sans"), points));
            for (const QColor& ink : {QColor(0x25, 0x25, 0x25), kitColor(ColorRole::secondaryText)}) {
                const QString where =
                    QStringLiteral(" in style %1 over %2 pt in %3").arg(int(style)).arg(points).arg(ink.name());
                const QImage picture = smallTextPicture(marked, font, ink);
                onePixelDots += int(dotsOverLetters(picture).size());
                for (const auto& [from, to] : lostMarks) {
                    cases.push_back(
                        {QString::fromUtf8(from) + QStringLiteral("→") + QString::fromUtf8(to) + where, picture,
                         smallTextPicture(withWord(marked, QString::fromUtf8(from), QString::fromUtf8(to)), font, ink),
                         false});
                }
                cases.push_back({QStringLiteral("lighter gamma") + where, picture, withGamma(picture, ink, 0.8), true});
                cases.push_back({QStringLiteral("darker gamma") + where, picture, withGamma(picture, ink, 1.25), true});
                for (const qreal shift : {0.25, 0.5})
                    cases.push_back({QStringLiteral("%1 px over").arg(shift) + where, picture,
                                     smallTextPicture(marked, font, ink, shift), true});
            }
        }
    }
    EXPECT_GT(onePixelDots, 0) << "no dot of one pixel in the table";
    // The one-pixel dots of the 9 pt goldens, each erased alone.
    for (const char* name : {"Main/password_prompt_9pt", "Main/hero_with_hint_9pt"}) {
        const QImage golden(QStringLiteral(NUVRA_FIXTURES_DIR "/goldens/%1.png").arg(QString::fromLatin1(name)));
        ASSERT_FALSE(golden.isNull()) << name;
        // A golden without dots would add no cases and pass unnoticed, hence the check that some
        // are found.
        const std::vector<QPoint> dots = dotsOverLetters(golden);
        EXPECT_FALSE(dots.empty()) << name;
        for (const QPoint& dot : dots)
            cases.push_back(
                {QStringLiteral("%1 without its dot at %2,%3").arg(QString::fromLatin1(name)).arg(dot.x()).arg(dot.y()),
                 golden, withoutDot(golden, dot), false});
    }
    // The comparison runs a second time just for its message, which is evaluated when the verdict
    // is not the expected one.
    for (const Case& c : cases) {
        EXPECT_EQ(bool(imagesMatch(c.expected, c.actual)), c.matches)
            << c.what.toStdString() << ": " << imagesMatch(c.expected, c.actual).message();
    }
}

}  // namespace
}  // namespace nuvra::testing
