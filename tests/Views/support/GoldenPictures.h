#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <vector>

namespace nuvra::testing {

// Pictures the comparison's own tests draw, and the edits they make to them and to real goldens.

inline const QColor kSmallTextBackground(0xf6, 0xf6, 0xf6);

// A few lines of text on the window's background, each line 22 px under the last, `shift` px to the right.
QImage smallTextPicture(const QStringList& lines, const QFont& font, const QColor& ink, qreal shift = 0);

// The kit's smallest text style, the caption under a selected item, and 10 to 13 pixels; the headline's
// 13 pixels in bold; and the two caption styles over the 9 pt base a session without desktop settings has.
std::vector<QFont> smallFonts();

// Another gamma of the glyphs' coverage: every antialiased edge pixel a little lighter or darker.
QImage withGamma(const QImage& picture, const QColor& ink, double gamma);

// The isolated dots of a picture that stand over ink a few rows below them: at 9 pt the dot of an İ is a
// pixel, and a whole pixel darker than each of its neighbours.
std::vector<QPoint> dotsOverLetters(const QImage& picture);

}  // namespace nuvra::testing
