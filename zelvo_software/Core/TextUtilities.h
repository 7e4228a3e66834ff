#pragma once

// Text rules shared by the models: names from vaults and file systems arrive in any Unicode
// normalisation form, so every comparison and every key goes through the composed (NFC) form.

#include <QString>
#include <QStringView>

namespace nuvra {

// The canonical composed form (NFC).
QString nfc(QStringView text);

// True when both texts are canonically equivalent (equal after NFC).
bool canonicallyEqual(QStringView a, QStringView b);

// Hash of the NFC form, consistent with canonicallyEqual.
size_t canonicalHash(QStringView text, size_t seed = 0);

// Full Unicode lower-casing, independent of the locale ("İ" becomes "i" + U+0307).
QString fullLowercase(QStringView text);

// The text with every control character (C0, DEL, C1) and the line and paragraph separators replaced by
// U+FFFD, for names shown on a line of their own: a name cannot start a new line or move the cursor.
QString withoutControlCharacters(QStringView text);

// Number of user-perceived characters (extended grapheme clusters).
qsizetype graphemeCount(QStringView text);

// Whether `position` (0 to size, in UTF-16 units) lies between two user-perceived characters. Looks at a
// small window around the position only, so it is cheap inside megabytes of text.
bool isGraphemeBoundary(QStringView text, qsizetype position);

}  // namespace nuvra
