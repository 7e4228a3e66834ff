#include <gtest/gtest.h>

#include <QColor>
#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/support/GoldenImage.h"
#include "Views/support/GoldenPictures.h"

namespace nuvra::testing {
namespace {

const QColor kDividerInk(0xd5, 0xd5, 0xd5);

// A divider down and a divider across, apart, at fractional places drawn antialiased as a scaled window
// draws them, or at whole pixels drawn crisp.
QImage dividers(qreal down, qreal across) {
    QImage image(200, 120, QImage::Format_ARGB32);
    image.fill(kSmallTextBackground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(down, 0, 1, 50), kDividerInk);
    painter.fillRect(QRectF(120, across, 70, 1), kDividerInk);
    return image;
}

// The picture with everything from `line` on moved one pixel right (or down): a divider at `line` a whole
// pixel over, the pixel it leaves taking the value beside it.
QImage movedOnePixel(const QImage& picture, int line, bool across) {
    QImage moved = picture.convertToFormat(QImage::Format_ARGB32);
    const int length = across ? moved.width() : moved.height();
    for (int along = 0; along < length; ++along) {
        const auto at = [&](int offset) {
            return across ? QPoint(along, line + offset) : QPoint(line + offset, along);
        };
        moved.setPixel(at(1), picture.pixel(at(0)));
        moved.setPixel(at(0), picture.pixel(at(-1)));
    }
    return moved;
}

// The ink of the text within `area` drawn in `to`: each pixel keeps its coverage between the area's
// background (its corner) and its darkest ink.
QImage withInk(const QImage& picture, const QRect& area, const QColor& to) {
    QImage inked = picture.convertToFormat(QImage::Format_ARGB32);
    const QColor background(inked.pixel(area.topLeft()));
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) darkest = std::min(darkest, qGray(inked.pixel(x, y)));
    const double contrast = background.lightness() - darkest;
    const auto channel = [](double coverage, int from, int full) {
        return int(std::lround(from + coverage * (full - from)));
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const double coverage =
                std::clamp((background.lightness() - qGray(inked.pixel(x, y))) / contrast, 0.0, 1.0);
            inked.setPixel(
                x, y,
                qRgb(channel(coverage, background.red(), to.red()), channel(coverage, background.green(), to.green()),
                     channel(coverage, background.blue(), to.blue())));
        }
    }
    return inked;
}

// The dot around `dot` (the pixels of its 3 × 3 block) left with a quarter of its contrast to the
// background, the lightest pixel near it.
QImage withFadedDot(const QImage& picture, QPoint dot) {
    QImage faded = picture.convertToFormat(QImage::Format_ARGB32);
    QRgb background = faded.pixel(dot);
    for (int y = dot.y() - 2; y <= dot.y() + 2; ++y)
        for (int x = dot.x() - 2; x <= dot.x() + 2; ++x)
            if (faded.rect().contains(x, y) && qGray(faded.pixel(x, y)) > qGray(background))
                background = faded.pixel(x, y);
    const auto quarter = [](int from, int to) { return from + (to - from) / 4; };
    for (int y = dot.y() - 1; y <= dot.y() + 1; ++y)
        for (int x = dot.x() - 1; x <= dot.x() + 1; ++x) {
            const QRgb was = faded.pixel(x, y);
            faded.setPixel(x, y,
                           qRgb(quarter(qRed(background), qRed(was)), quarter(qGreen(background), qGreen(was)),
                                quarter(qBlue(background), qBlue(was))));
        }
    return faded;
}

QImage goldenPicture(const char* name) {
    return QImage(QStringLiteral(NUVRA_FIXTURES_DIR "/goldens/%1.png").arg(QString::fromLatin1(name)))
        .convertToFormat(QImage::Format_ARGB32);
}

struct ComparisonCase {
    QString what;
    QImage expected;
    QImage actual;
    bool matches;
};

void expectAll(const std::vector<ComparisonCase>& cases) {
    for (const ComparisonCase& c : cases) {
        const ::testing::AssertionResult result = imagesMatch(c.expected, c.actual);
        EXPECT_EQ(bool(result), c.matches) << c.what.toStdString() << ": " << result.message();
    }
}

TEST(GoldenMovesTest, AWholePixelMoveAnotherInkOrAFadedMarkFailsWhileSubpixelShiftsAndGammaPass) {
    std::vector<ComparisonCase> cases = {
        {QStringLiteral("divider down a pixel right"), dividers(100, 60), dividers(101, 60), false},
        {QStringLiteral("divider across a pixel down"), dividers(100, 60), dividers(100, 61), false},
    };
    for (const qreal from : {100.0, 100.3}) {
        for (const qreal shift : {0.25, 0.5, 0.75}) {
            const QString what = QStringLiteral(" from %1 by %2 px").arg(from).arg(shift);
            cases.push_back(
                {QStringLiteral("divider down moved") + what, dividers(from, 60), dividers(from + shift, 60), true});
            cases.push_back({QStringLiteral("divider across moved") + what, dividers(100, from - 40),
                             dividers(100, from - 40 + shift), true});
        }
    }
    const QStringList marked = {QStringLiteral("İpucu: Kapalı · Açık"), QStringLiteral("1,5 MB · Özet · İşlem")};
    const QColor primary = kitColor(ColorRole::primaryText);
    const QColor secondary = kitColor(ColorRole::secondaryText);
    for (const QFont& font : smallFonts()) {
        const QString where = QStringLiteral(" at %1 px%2")
                                  .arg(QFontInfo(font).pointSizeF() * 96 / 72, 0, 'f', 1)
                                  .arg(font.bold() ? QStringLiteral(" bold") : QString());
        const QImage inPrimary = smallTextPicture(marked, font, primary);
        const QImage inSecondary = smallTextPicture(marked, font, secondary);
        cases.push_back({QStringLiteral("primary ink drawn secondary") + where, inPrimary, inSecondary, false});
        cases.push_back({QStringLiteral("secondary ink drawn primary") + where, inSecondary, inPrimary, false});
        cases.push_back({QStringLiteral("a whole pixel over") + where, inPrimary,
                         smallTextPicture(marked, font, primary, 1), false});
        for (const QPoint& dot : dotsOverLetters(inPrimary))
            cases.push_back({QStringLiteral("dot at %1,%2 faded").arg(dot.x()).arg(dot.y()) + where, inPrimary,
                             withFadedDot(inPrimary, dot), false});
        for (const double gamma : {0.8, 1.25})
            cases.push_back(
                {QStringLiteral("gamma %1").arg(gamma) + where, inPrimary, withGamma(inPrimary, primary, gamma), true});
        // Between machines a glyph's place differs by rounding, at most half a pixel.
        for (const qreal shift : {0.25, 0.5})
            cases.push_back({QStringLiteral("%1 px over").arg(shift) + where, inPrimary,
                             smallTextPicture(marked, font, primary, shift), true});
    }
    expectAll(cases);
}

TEST(GoldenMovesTest, EditsOfRealGoldensFail) {
    const QImage settings = goldenPicture("Settings/security");
    const QImage vault = goldenPicture("Main/vault_open_selected_9pt");
    ASSERT_FALSE(settings.isNull());
    ASSERT_FALSE(vault.isNull());
    std::vector<ComparisonCase> cases = {
        {QStringLiteral("settings divider at x 191 a pixel right"), settings, movedOnePixel(settings, 191, false),
         false},
        {QStringLiteral("settings divider at x 191 a pixel left"), settings, movedOnePixel(settings, 190, false),
         false},
        {QStringLiteral("list and notes divider at x 684 a pixel right"), vault, movedOnePixel(vault, 684, false),
         false},
        {QStringLiteral("list and notes divider at x 684 a pixel left"), vault, movedOnePixel(vault, 683, false),
         false},
        {QStringLiteral("sidebar's foot divider at y 584 a pixel down"), vault, movedOnePixel(vault, 584, true), false},
        {QStringLiteral("sidebar's grey note drawn in primary ink"), vault,
         withInk(vault, QRect(12, 100, 170, 28), kitColor(ColorRole::primaryText)), false},
        {QStringLiteral("the unchanged golden"), vault, vault, true},
    };
    for (const char* name : {"Main/password_prompt_9pt", "Main/hero_with_hint_9pt", "Main/vault_open_selected_9pt"}) {
        const QImage picture = goldenPicture(name);
        for (const QPoint& dot : dotsOverLetters(picture))
            cases.push_back({QStringLiteral("%1 with its dot at %2,%3 faded")
                                 .arg(QString::fromLatin1(name))
                                 .arg(dot.x())
                                 .arg(dot.y()),
                             picture, withFadedDot(picture, dot), false});
    }
    expectAll(cases);
}

// A straight edge of a picture: where two neighbouring rows (or columns) differ by at least the contrast
// over `length` pixels, `at` the first pixel of the second row (or column).
struct StraightEdge {
    QPoint at;
    int length = 0;
    bool across = true;  // between two rows
};

// The least contrast of a line the comparison is to see moved, and the least length looked at.
constexpr int kLeastLineContrast = 17;
constexpr int kLeastLineLength = 30;

int worstDelta(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

std::vector<StraightEdge> straightEdges(const QImage& picture) {
    std::vector<StraightEdge> edges;
    for (const bool across : {true, false}) {
        const int lines = across ? picture.height() : picture.width();
        const int length = across ? picture.width() : picture.height();
        for (int line = 1; line < lines; ++line) {
            int run = 0;
            for (int step = 0; step <= length; ++step) {
                const QPoint at = across ? QPoint(step, line) : QPoint(line, step);
                const QPoint before = across ? QPoint(step, line - 1) : QPoint(line - 1, step);
                if (step < length && worstDelta(picture.pixel(at), picture.pixel(before)) >= kLeastLineContrast) {
                    ++run;
                    continue;
                }
                if (run >= kLeastLineLength)
                    edges.push_back({across ? QPoint(step - run, line) : QPoint(line, step - run), run, across});
                run = 0;
            }
        }
    }
    return edges;
}

// The first 30 px of the line after the edge moved a whole pixel on (down or right), the pixel it leaves
// taking the value before it, or of the line before the edge moved back, in a crop around them that holds
// all the comparison looks at. A thin rule moves whole so; a wide band's side moves. Less of a line moved
// is the harder change to see: what catches it catches the whole line moved.
std::pair<QImage, QImage> movedLine(const QImage& picture, StraightEdge edge, bool forward) {
    edge.length = kLeastLineLength;
    QImage moved = picture;
    const QPoint along = edge.across ? QPoint(1, 0) : QPoint(0, 1);
    const QPoint on = edge.across ? QPoint(0, 1) : QPoint(1, 0);
    for (int i = 0; i < edge.length; ++i) {
        const QPoint after = edge.at + i * along;
        const QPoint before = after - on;
        const auto put = [&](QPoint to, QPoint from) {
            if (picture.rect().contains(to)) moved.setPixel(to, picture.pixel(from));
        };
        if (forward) {
            put(after + on, after);
            put(after, before);
        } else {
            put(before - on, before);
            put(before, after);
        }
    }
    constexpr int kMargin = 24;
    const QRect crop =
        QRect(edge.at - on, edge.at + (edge.length - 1) * along).adjusted(-kMargin, -kMargin, kMargin, kMargin) &
        picture.rect();
    return {picture.copy(crop), moved.copy(crop)};
}

// Every straight edge of every golden, 30 px or longer and of a contrast of 17 or more (a rule, a field's
// border, a card's side, a selected row's), moved a whole pixel either way, fails the comparison: among
// them the search field's top border (a contrast of 65) and the list's frame beside the notes (50).
TEST(GoldenMovesTest, EveryStraightLineOfEveryGoldenMovedAWholePixelFails) {
    int tried = 0;
    QStringList passed;
    QDirIterator goldens(QStringLiteral(NUVRA_FIXTURES_DIR "/goldens"), {QStringLiteral("*.png")}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (goldens.hasNext()) {
        const QString path = goldens.next();
        const QImage picture = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(picture.isNull()) << path.toStdString();
        for (const StraightEdge& edge : straightEdges(picture)) {
            for (const bool forward : {true, false}) {
                ++tried;
                const auto [expected, actual] = movedLine(picture, edge, forward);
                if (imagesMatch(expected, actual))
                    passed << QStringLiteral("%1: %2 px %3 at %4,%5 moved %6")
                                  .arg(QFileInfo(path).completeBaseName())
                                  .arg(edge.length)
                                  .arg(edge.across ? QStringLiteral("across") : QStringLiteral("down"))
                                  .arg(edge.at.x())
                                  .arg(edge.at.y())
                                  .arg(forward ? QStringLiteral("on") : QStringLiteral("back"));
            }
        }
    }
    EXPECT_GT(tried, 0);
    EXPECT_TRUE(passed.isEmpty()) << passed.size() << " of " << tried << " moves passed, among them "
                                  << passed.mid(0, 12).join(QStringLiteral("; ")).toStdString();
}

// Text shifted sideways by less than a pixel, as another machine's rasteriser may place it, passes: the
// small styles and the headline over each base size a desktop gives, at several shifts and starting places.
TEST(GoldenMovesTest, TextShiftedSidewaysByLessThanAPixelPasses) {
    const QStringList lines = {QStringLiteral("İpucu: Kapalı · Açık · Özet"),
                               QStringLiteral("1,5 MB · 12.345 · İşlem")};
    const QColor primary = kitColor(ColorRole::primaryText);
    std::vector<ComparisonCase> cases;
    for (const int points : {9, 10, 11}) {
        const QFont base(QStringLiteral("DejaVu Sans"), points);
        for (const TextStyle style :
             {TextStyle::caption2, TextStyle::caption, TextStyle::footnote, TextStyle::body, TextStyle::headline}) {
            const QFont font = kitFont(style, base);
            for (const qreal from : {0.0, 0.3, 0.6}) {
                for (const qreal shift : {0.25, 0.5, 0.75}) {
                    cases.push_back({QStringLiteral("%1 pt base, style %2, from %3 by %4 px")
                                         .arg(points)
                                         .arg(int(style))
                                         .arg(from)
                                         .arg(shift),
                                     smallTextPicture(lines, font, primary, from),
                                     smallTextPicture(lines, font, primary, from + shift), true});
                }
            }
        }
    }
    expectAll(cases);
}

}  // namespace
}  // namespace nuvra::testing
