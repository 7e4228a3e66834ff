/*
 * Builds and recognizes the names of working items: a cleaned prefix, a hyphen, a UUID and perhaps
 * an extension. make() and newFilePath() write such names, and uuidPosition() reads them back for
 * isWorkingItem() and uuidOf(). Both directions go through sanitizedPrefix(), so a change to its
 * rules also changes which existing names are recognized.
 */
#include "FileService/Temporary/TemporaryItemNames.h"

#include <unicode/uchar.h>

#include <QTextBoundaryFinder>

#include "FileService/Temporary/TemporaryRoot.h"
#include "FileService/Temporary/TemporaryRootLock.h"

namespace nuvra {

namespace {

constexpr qsizetype kMaxPrefixCharacters = 32;

// Where the UUID of a working item's name starts; -1 when it is not one.
qsizetype uuidPosition(QStringView name) {
    constexpr qsizetype uuidLength = TemporaryItemNames::kUuidLength;
    // The prefix may hold hyphens itself, so each one is tried in turn; starting at 1 rules out an
    // empty prefix.
    for (qsizetype hyphen = name.indexOf(u'-', 1); hyphen > 0; hyphen = name.indexOf(u'-', hyphen + 1)) {
        const qsizetype end = hyphen + 1 + uuidLength;
        // Too little is left for a UUID, and a later hyphen leaves even less.
        if (end > name.size()) return -1;
        // After the UUID the name must end or go on with a dot and at least one more character.
        if (end < name.size() && (name[end] != u'.' || end + 1 == name.size())) continue;
        if (!TemporaryItemNames::isUuid(name.mid(hyphen + 1, uuidLength))) continue;
        const QString prefix = name.left(hyphen).toString();
        // Cleaning must change nothing: "my file" would become "myfile", so a name with that
        // prefix is not taken for a working item.
        if (TemporaryItemNames::sanitizedPrefix(prefix) == prefix) return hyphen + 1;
    }
    return -1;
}

}  // namespace

// Keeps letters, numbers, hyphens and underscores, up to 32 user-perceived characters: "my
// file(1)" gives "myfile1". Dropped characters do not count towards the limit.
QString TemporaryItemNames::sanitizedPrefix(const QString& text) {
    QString kept;
    qsizetype characters = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0 && characters < kMaxPrefixCharacters;
         start = end, end = finder.toNextBoundary()) {
        const QStringView character = QStringView(text).sliced(start, end - start);
        // The first code point decides for the whole character, so a letter keeps its combining
        // marks.
        const char32_t first = character.size() > 1 && character[0].isHighSurrogate() && character[1].isLowSurrogate()
                                   ? QChar::surrogateToUcs4(character[0], character[1])
                                   : char32_t(character[0].unicode());
        const bool keep = u_hasBinaryProperty(UChar32(first), UCHAR_ALPHABETIC) ||
                          u_getIntPropertyValue(UChar32(first), UCHAR_NUMERIC_TYPE) != U_NT_NONE || first == U'-' ||
                          first == U'_';
        if (!keep) continue;
        kept += character;
        ++characters;
    }
    return kept.isEmpty() ? QStringLiteral("artifact") : kept;
}

QString TemporaryItemNames::make(const QString& prefix) {
    return sanitizedPrefix(prefix) + u'-' + TemporaryRootLock::taggedUuid();
}

QString TemporaryItemNames::newFilePath(const QString& prefix, const QString& pathExtension) {
    const QString root = TemporaryRoot::open().path();
    QString extension = pathExtension;
    // The extension names no folder: a separator or NUL would lead the path out of the root.
    extension.remove(u'/').remove(QChar(u'\0'));
    QString path = root + u'/' + make(prefix);
    // No dot without an extension, since uuidPosition() refuses a name that ends in one.
    if (!extension.isEmpty()) path += u'.' + extension;
    return path;
}

bool TemporaryItemNames::isUuid(QStringView text) {
    if (text.size() != kUuidLength) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphenPlace ? c != u'-' : !hex) return false;
    }
    return true;
}

bool TemporaryItemNames::isWorkingItem(QStringView name) { return uuidPosition(name) >= 0; }

// For another name a UUID at its very start is accepted, whatever follows it. The result is a view
// into `name`, empty when there is none, and must not outlive the text behind it.
QStringView TemporaryItemNames::uuidOf(QStringView name) {
    const qsizetype position = uuidPosition(name);
    if (position >= 0) return name.mid(position, kUuidLength);
    return name.size() >= kUuidLength && isUuid(name.first(kUuidLength)) ? name.first(kUuidLength) : QStringView();
}

}  // namespace nuvra
