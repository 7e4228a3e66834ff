#pragma once

#include <QByteArrayView>

namespace nuvra {

// Whether a metadata item holds a value. A text counts only when something other than white space and
// line breaks remains; a number, a date or binary data counts as it is, even zero bytes of data. Each
// takes the payload as read and `truncated` when more of it was left unread: a blank start of a longer
// text is not proof of a blank text.

// An item-list 'data' box: type indicator, locale, value.
bool dataBoxHasValue(QByteArrayView payload, bool truncated);

// A QuickTime user-data text entry: records of length, language code and text.
bool quickTimeTextHasValue(QByteArrayView payload, bool truncated);

// A 3GPP text entry: version and flags, packed language, a terminated UTF-8 or UTF-16 string.
bool threeGppTextHasValue(QByteArrayView payload, bool truncated);

// Plain text (a track name, an XMP packet), UTF-8 or UTF-16 with a byte-order mark.
bool plainTextHasValue(QByteArrayView payload, bool truncated);

}  // namespace nuvra
