#pragma once

#include <QFont>

class QWidget;

namespace nuvra {

// The text styles of the views, each a size and weight relative to the application's font, so one
// setting of the base font scales every window.
enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption,
    caption2,
};

struct TextStyleOptions {
    bool bold = false;        // heavier than the style's own weight
    bool monospaced = false;  // a fixed-pitch family (paths, hashes)
};

QFont kitFont(TextStyle style, const QFont& base, TextStyleOptions options = {});
QFont kitFont(TextStyle style, TextStyleOptions options = {});
// A size given in points against the 13-point body, outside the styles, scaled from the base font as they are.
QFont kitFontOfSize(double points, QFont::Weight weight, const QFont& base);
// Sets the widget's font to the style over its current font.
void setTextStyle(QWidget* widget, TextStyle style, TextStyleOptions options = {});
// The whole pixels one line of the text needs in the font: its fractional advance rounded up. Drawing
// the text cut to this width never cuts it (QFontMetrics' own width is rounded to the nearest pixel).
int fittingTextWidth(const QFont& font, const QString& text);
// The clear rows a line of text keeps above and below it: the dots over İ and Ü reach the font's ascent
// and the tails of g and y its descent, and hinting may move either a pixel past it.
int textEdgeRoom(const QFont& font);
// The height of one line of text in the font with that room above and below.
int textLineHeight(const QFont& font);

}  // namespace nuvra
