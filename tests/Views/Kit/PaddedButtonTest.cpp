#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "Views/Kit/KitFonts.h"
#include "Views/Kit/LargeButton.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {
namespace {

// The first and last columns of a button's picture that its label inks, between the frames; {width, -1}
// when none.
std::pair<int, int> inkedColumns(QWidget& button) {
    const QImage image = button.grab().toImage();
    constexpr int kFrame = 3;
    int first = image.width();
    int last = -1;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
        for (int x = kFrame; x < image.width() - kFrame; ++x)
            if (qGray(image.pixel(x, y)) < 110) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// Long labels keep their padding from the border, where the style's own button hugs them.
TEST(PaddedButton, ALongLabelKeepsClearOfTheBorder) {
    const struct {
        const char* text;
        int padding;
    } cases[] = {{"Anahtar Dosya Seç", kButtonPadding},
                 {"Durumu Yenile", kButtonPadding},
                 {"Open the software licence", kButtonPadding},
                 {"Hesap Parolasıyla Aç", kLargeButtonPadding}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<PaddedButton> button = c.padding == kLargeButtonPadding
                                                   ? std::make_unique<LargeButton>(QString::fromUtf8(c.text))
                                                   : std::make_unique<PaddedButton>(QString::fromUtf8(c.text));
        button->resize(button->sizeHint());
        button->show();
        QApplication::processEvents();
        const auto [first, last] = inkedColumns(*button);
        ASSERT_LT(first, last) << "the label is drawn";
        // A glyph's ink starts a pixel or two inside its advance.
        EXPECT_GE(first, c.padding - 2) << "left of the label";
        EXPECT_GE(button->width() - 1 - last, c.padding - 2) << "right of the label";
        EXPECT_EQ(button->minimumSizeHint(), button->sizeHint());
    }
}

// A symbol and the title beside it keep a gap between their ink, however narrow the button is made: a
// compact button's title is wider than what the style leaves beside the symbol, and was centred over it.
TEST(PaddedButton, ASymbolKeepsAGapBeforeItsTitle) {
    const QColor symbolInk(0, 0, 255);
    const struct {
        const char* symbol;
        const char* title;
        bool compact;
        int basePoints;
    } cases[] = {{"plus", "Dosya Seç", false, 10},         {"plus", "Dosya Seç", false, 9},
                 {"arrow.clockwise", "Check now", false, 9}, {"arrow.clockwise", "Check now", true, 9},
                 {"eye", "Önizle", true, 10},               {"square.and.arrow.up", "Export", true, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.compact ? " compact at " : " at ") + std::to_string(c.basePoints));
        PaddedButton button(SymbolMap::icon(QString::fromLatin1(c.symbol), symbolInk), QString::fromUtf8(c.title));
        button.setFont(kitFont(TextStyle::callout, QFont(QStringLiteral("DejaVu Sans"), c.basePoints)));
        button.setCompact(c.compact);
        button.resize(button.sizeHint());
        button.show();
        QApplication::processEvents();
        const QImage image = button.grab().toImage();
        int lastSymbol = -1;
        int firstTitle = image.width();
        for (int x = 3; x < image.width() - 3; ++x) {
            for (int y = 3; y < image.height() - 3; ++y) {
                const QRgb p = image.pixel(x, y);
                // Any tinge of the symbol's blue is its ink, antialiased edges included; the title's ink is
                // grey to black.
                if (qBlue(p) - qRed(p) > 24) lastSymbol = std::max(lastSymbol, x);
                if (qGray(p) < 170 && std::abs(qBlue(p) - qRed(p)) < 16) firstTitle = std::min(firstTitle, x);
            }
        }
        ASSERT_GE(lastSymbol, 0) << "the symbol is drawn";
        ASSERT_LT(firstTitle, image.width()) << "the title is drawn";
        EXPECT_GE(firstTitle - lastSymbol - 1, 3) << "symbol ink ends at " << lastSymbol << ", title ink starts at "
                                                  << firstTitle;
    }
}

}  // namespace
}  // namespace nuvra
