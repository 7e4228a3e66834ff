#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "Views/Kit/LargeButton.h"
#include "Views/Kit/PaddedButton.h"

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

}  // namespace
}  // namespace nuvra
