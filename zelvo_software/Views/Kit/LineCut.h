#pragma once

#include <QString>

class QFont;

namespace nuvra {

// `text` wrapped at words into `width` and kept to its first `lines` lines, the last of them ending in an
// ellipsis where the text goes on: a long text read from its start in the room a label has, every line
// whole rather than a label cut through its middle line. The lines are joined with line breaks.
QString cutToLines(const QString& text, const QFont& font, int width, int lines);

}  // namespace nuvra
