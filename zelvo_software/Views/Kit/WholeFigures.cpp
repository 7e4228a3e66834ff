/*
 * Copies the text character by character, looking at both neighbours to find the spaces and
 * slashes where a line must not break.
 */
#include "Views/Kit/WholeFigures.h"

namespace nuvra {

namespace {
constexpr char16_t kNoBreakSpace = u'\u00A0';
constexpr char16_t kWordJoiner = u'\u2060';
}  // namespace

QString withWholeFigures(const QString& text) {
    QString whole;
    whole.reserve(text.size() + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // At either end the missing neighbour is a null QChar, neither digit nor letter, so no
        // rule applies there.
        const QChar before = i > 0 ? text.at(i - 1) : QChar();
        const QChar after = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (c == u' ' && before.isDigit() && after.isLetter()) {
            whole.append(kNoBreakSpace);
        } else if (c == u'/' && before.isLetter() && after.isLetter()) {
            whole.append(c);
            whole.append(kWordJoiner);
        } else {
            whole.append(c);
        }
    }
    return whole;
}

}  // namespace nuvra
