/*
 * Compares, hashes, cleans and measures text by Unicode rules, on top of Qt's normaliser and
 * boundary finder. canonicallyEqual() and canonicalHash() must agree, since a hashed container
 * would miss a key whose equal twin hashed differently; both therefore rest on nfc() and the same
 * ASCII shortcut.
 */
#include "Core/TextUtilities.h"

#include <QHashFunctions>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace nuvra {

namespace {
// Plain ASCII is already in NFC; skipping the normaliser keeps the common case cheap.
bool isAscii(QStringView text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}
}  // namespace

QString nfc(QStringView text) {
    if (isAscii(text)) return text.toString();
    return text.toString().normalized(QString::NormalizationForm_C);
}

bool canonicallyEqual(QStringView a, QStringView b) {
    if (a == b) return true;
    // Two differing ASCII texts are settled here, but a mixed pair goes on: U+212A normalises to a
    // plain "K".
    if (isAscii(a) && isAscii(b)) return false;
    return nfc(a) == nfc(b);
}

size_t canonicalHash(QStringView text, size_t seed) {
    if (isAscii(text)) return qHash(text, seed);
    return qHash(nfc(text), seed);
}

QString fullLowercase(QStringView text) { return text.toString().toLower(); }

bool isGraphemeBoundary(QStringView text, qsizetype position) {
    // Grapheme boundaries depend on a few neighbouring characters only.
    constexpr qsizetype kBoundaryContext = 32;
    // Both ends are boundaries, and so is 0 in an empty text; a position outside the text is not.
    if (position <= 0 || position >= text.size()) return position == 0 || position == text.size();
    const qsizetype from = std::max<qsizetype>(0, position - kBoundaryContext);
    const qsizetype to = std::min<qsizetype>(text.size(), position + kBoundaryContext);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.data() + from, to - from);
    // The finder counts from the window's start: position 100 of 1000 units gives the window 68 to
    // 132 and 32 here.
    graphemes.setPosition(position - from);
    return graphemes.isAtBoundary();
}

qsizetype graphemeCount(QStringView text) {
    if (text.isEmpty()) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

QString withoutControlCharacters(QStringView text) {
    QString result = text.toString();
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        // Replaced one unit for one, so length and offsets stay the same.
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029) c = QChar(0xFFFD);
    }
    return result;
}

}  // namespace nuvra
