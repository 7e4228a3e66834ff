/*
 * Raises the style's size hint to the padded label width and the least height, and returns the
 * same size as the minimum hint, so a layout that honours minimums can't squeeze the label.
 */
#include "Views/Kit/LargeButton.h"

namespace nuvra {

namespace {
constexpr int kIconGap = 4;  // what QPushButton leaves between its icon and its text
}

LargeButton::LargeButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

QSize LargeButton::sizeHint() const {
    QSize hint = QPushButton::sizeHint();
    int label = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
    if (!icon().isNull()) label += iconSize().width() + kIconGap;
    // A 100 px label without an icon asks for 100 + 2 * 16 = 132 px, unless the style wants more.
    hint.setWidth(std::max(hint.width(), label + 2 * kLargeButtonPadding));
    hint.setHeight(std::max(hint.height(), kLargeButtonHeight));
    return hint;
}

QSize LargeButton::minimumSizeHint() const { return sizeHint(); }

}  // namespace nuvra
