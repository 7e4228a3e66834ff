#include "Views/Kit/KitFonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "Views/Kit/MarkLegibility.h"

namespace nuvra {

namespace {

struct StyleMetrics {
    double scale;
    QFont::Weight weight;
};

// The body text's size in points, which the styles and the sizes given in points are relative to.
constexpr double kBodyPoints = 13.0;

// Relative to the body text.
StyleMetrics metricsOf(TextStyle style) {
    switch (style) {
        case TextStyle::largeTitle: return {26.0 / kBodyPoints, QFont::Bold};
        case TextStyle::title: return {22.0 / kBodyPoints, QFont::Bold};
        case TextStyle::title2: return {17.0 / kBodyPoints, QFont::DemiBold};
        case TextStyle::title3: return {15.0 / kBodyPoints, QFont::DemiBold};
        case TextStyle::headline: return {1.0, QFont::Bold};
        case TextStyle::body: return {1.0, QFont::Normal};
        case TextStyle::callout: return {12.0 / kBodyPoints, QFont::Normal};
        case TextStyle::subheadline: return {11.0 / kBodyPoints, QFont::Normal};
        case TextStyle::footnote: return {10.0 / kBodyPoints, QFont::Normal};
        case TextStyle::caption: return {10.0 / kBodyPoints, QFont::Normal};
        case TextStyle::caption2: return {9.5 / kBodyPoints, QFont::Normal};
    }
    return {1.0, QFont::Normal};
}

constexpr double kMinimumPointSize = 6.5;
// Of the line's height, the room kept clear above and below it, and the least: DejaVu's dot over İ stands
// a pixel over the ascent at 10 to 13 pixels.
constexpr double kEdgeRoomShare = 0.12;
constexpr int kLeastEdgeRoom = 2;

// Points to pixels as the screen draws them; the offscreen and X11 platforms without settings use 96.
double pixelsPerPoint() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return (screen ? screen->logicalDotsPerInchY() : 96.0) / 72.0;
}

// The size itself, or the least above it at which the font keeps Turkish marks apart from their letters.
double legiblePointSize(const QFont& font, double points) {
    const double scale = pixelsPerPoint();
    const int pixels = int(std::lround(points * scale));
    const int legible = legiblePixelSize(font, pixels);
    return legible > pixels ? legible / scale : points;
}

// `font` at `scale` times the base font's size, kept legible.
QFont scaledFrom(QFont font, const QFont& base, double scale, QFont::Weight weight) {
    const double basePoints = base.pointSizeF() > 0 ? base.pointSizeF() : 10.0;
    font.setWeight(weight);
    font.setPointSizeF(legiblePointSize(font, std::max(kMinimumPointSize, basePoints * scale)));
    return font;
}

}  // namespace

QFont kitFont(TextStyle style, const QFont& base, TextStyleOptions options) {
    const QFont font = options.monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : base;
    const StyleMetrics metrics = metricsOf(style);
    return scaledFrom(font, base, metrics.scale, options.bold ? std::max(metrics.weight, QFont::Bold) : metrics.weight);
}

QFont kitFontOfSize(double points, QFont::Weight weight, const QFont& base) {
    return scaledFrom(base, base, points / kBodyPoints, weight);
}

QFont kitFont(TextStyle style, TextStyleOptions options) { return kitFont(style, QApplication::font(), options); }

void setTextStyle(QWidget* widget, TextStyle style, TextStyleOptions options) {
    widget->setFont(kitFont(style, QApplication::font(widget), options));
}

int textEdgeRoom(const QFont& font) {
    return std::max(kLeastEdgeRoom, int(std::ceil(QFontMetricsF(font).height() * kEdgeRoomShare)));
}

int textLineHeight(const QFont& font) { return int(std::ceil(QFontMetricsF(font).height())) + 2 * textEdgeRoom(font); }

int fittingTextWidth(const QFont& font, const QString& text) {
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

}  // namespace nuvra
