#pragma once

#include <QFont>

class QString;

namespace nuvra {

// Below a certain pixel size a font's hinting draws the dot of İ and the marks of Ü, Ö and Ğ into their
// letter, and Turkish reads misspelled ("Ipucu"). That size differs between families and weights (DejaVu
// and Noto merge at 8-9 px, Liberation at 10-11 px), so it is found by drawing the letters.

// Whether every line of ink above a letter's body in `text` (its mark) is kept apart from the body by a
// row no darker than a faint edge, as the font draws it at its pixel size.
bool marksStandApart(const QFont& font, const QString& letters);

// The least pixel size, from `pixels` up, at which the font keeps the marks of İ, Ü, Ö and Ğ apart from
// their letters. Remembered for each family, weight and size.
int legiblePixelSize(const QFont& font, int pixels);

}  // namespace nuvra
