/*
 * Resolves colour roles to concrete colours under a palette. Neutral roles are taken or blended
 * from the palette's window and text colours, while tints come from fixed light and dark pairs
 * chosen by the window's lightness. The colorRole overloads bring other colour enums to roles,
 * setTextColorRole puts a role on a widget, and legibleInk uses contrastRatio to keep an ink
 * readable. Nothing is cached or watched, so after a palette change the colours must be asked for
 * and set again.
 */
#include "Views/Kit/KitColors.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

struct Hue {
    QRgb light;
    QRgb dark;
};

Hue hueOf(ColorRole role) {
    switch (role) {
        case ColorRole::red: return {0xFF3B30, 0xFF453A};
        case ColorRole::orange: return {0xFF9500, 0xFF9F0A};
        case ColorRole::yellow: return {0xFFCC00, 0xFFD60A};
        case ColorRole::green: return {0x28A745, 0x30D158};
        case ColorRole::mint: return {0x00C7BE, 0x63E6E2};
        case ColorRole::teal: return {0x30B0C7, 0x40C8E0};
        case ColorRole::blue: return {0x007AFF, 0x0A84FF};
        case ColorRole::purple: return {0xAF52DE, 0xBF5AF2};
        case ColorRole::gray: return {0x8E8E93, 0x98989D};
        // Roles without a hue would come out black. kitColor answers those before it gets here, so
        // a new role needs a case in one of the two switches.
        default: return {0, 0};
    }
}

// Linear per channel: t = 0 gives a, t = 1 gives b. The result is opaque, as the alpha of both is
// dropped.
QColor blend(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

}  // namespace

bool isDarkPalette(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

QColor withOpacity(QColor color, double opacity) {
    // Replaces the colour's alpha rather than scaling it, so applying it twice leaves the last
    // opacity.
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

QColor kitColor(ColorRole role, const QPalette& palette) {
    const bool dark = isDarkPalette(palette);
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    switch (role) {
        case ColorRole::accent: return palette.color(QPalette::Highlight);
        case ColorRole::primaryText: return text;
        // Text roles start at the text and fade towards the window, so a larger share is fainter:
        // black on white gives grey 107 here and 158 for tertiaryText. The border and separator
        // start at the window, where a larger share is stronger.
        case ColorRole::secondaryText: return blend(text, window, 0.42);
        case ColorRole::tertiaryText: return blend(text, window, 0.62);
        // lighter(125) multiplies the HSV value by 1.25, so a window grey of 32 gives a card of
        // 40.
        case ColorRole::cardBackground: return dark ? window.lighter(125) : palette.color(QPalette::Base);
        case ColorRole::cardBorder: return blend(window, text, dark ? 0.22 : 0.16);
        case ColorRole::separator: return blend(window, text, 0.2);
        case ColorRole::windowBackground: return window;
        case ColorRole::coverBackdrop: return QColor(0, 0, 0, dark ? 170 : 120);
        default: {
            const Hue hue = hueOf(role);
            // fromRgb ignores the alpha byte, so the six-digit hues come out opaque.
            return QColor::fromRgb(dark ? hue.dark : hue.light);
        }
    }
}

QColor kitColor(ColorRole role) { return kitColor(role, QApplication::palette()); }

double contrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        // Undoes the sRGB transfer curve, since luminance is a weighted sum of linear light and
        // not of the stored channel values.
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Lighter over darker, so the argument order does not matter: black and white give 1.05 / 0.05
    // = 21, equal colours 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor legibleInk(const QColor& ink, const QColor& background, const QColor& text, double least) {
    constexpr int kSteps = 20;
    // Steps of 5 percent, from the ink itself at step 0 to the text colour at step 20; the first
    // that passes is the one closest to the ink.
    for (int step = 0; step <= kSteps; ++step) {
        const QColor candidate = blend(ink, text, double(step) / kSteps);
        if (contrastRatio(candidate, background) >= least) return candidate;
    }
    // Even the text colour missed `least`; it is returned all the same, so callers cannot count on
    // the contrast being reached.
    return text;
}

ColorRole colorRole(SystemColor color) {
    switch (color) {
        case SystemColor::accent: return ColorRole::accent;
        case SystemColor::red: return ColorRole::red;
        case SystemColor::orange: return ColorRole::orange;
        case SystemColor::green: return ColorRole::green;
        case SystemColor::mint: return ColorRole::mint;
        case SystemColor::teal: return ColorRole::teal;
        case SystemColor::blue: return ColorRole::blue;
        case SystemColor::purple: return ColorRole::purple;
    }
    // Reached only by a value without a case; leaving out a default lets the compiler warn about
    // an enumerator not handled above.
    return ColorRole::accent;
}

ColorRole colorRole(StateTint tint) {
    switch (tint) {
        case StateTint::primary: return ColorRole::primaryText;
        case StateTint::secondary: return ColorRole::secondaryText;
        case StateTint::accent: return ColorRole::accent;
        case StateTint::red: return ColorRole::red;
        case StateTint::orange: return ColorRole::orange;
        case StateTint::green: return ColorRole::green;
        case StateTint::blue: return ColorRole::blue;
        case StateTint::purple: return ColorRole::purple;
        case StateTint::mint: return ColorRole::mint;
        case StateTint::teal: return ColorRole::teal;
    }
    return ColorRole::secondaryText;
}

void setTextColorRole(QWidget* widget, ColorRole role) {
    QPalette palette = widget->palette();
    // The neutral roles blend the text colour: take the one the widget inherits, not a tint that an
    // earlier call put on the widget itself.
    QPalette basis = palette;
    const QPalette inherited =
        widget->parentWidget() ? widget->parentWidget()->palette() : QApplication::palette(widget);
    // Without this a repeated secondaryText would fade each time: black on white gives 107, then
    // 169. The window colour still comes from the widget's own palette.
    basis.setColor(QPalette::WindowText, inherited.color(QPalette::WindowText));
    const QColor color = kitColor(role, basis);
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
    // A label takes its parent's foreground role, the button text's inside a tool bar or a button: it is
    // to draw in the colour just given.
    if (qobject_cast<QLabel*>(widget)) widget->setForegroundRole(QPalette::WindowText);
}

}  // namespace nuvra
