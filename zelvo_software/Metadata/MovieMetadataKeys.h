#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace nuvra {

// Which metadata items of a movie count as common metadata (title, author, artist, album, artwork,
// copyright, creation date, description, location, make, model, software, publisher, genre), and which
// boxes in user data are structure rather than metadata.

// A user-data entry or an item-list item by its four-character type (QuickTime, 3GPP and iTunes names).
bool isCommonItemType(quint32 type);

// A QuickTime metadata key ("com.apple.quicktime.title").
bool isCommonMetadataKey(QByteArrayView key);

// Boxes that may stand in user data without being metadata: padding and hint-track information.
bool isStructuralUserDataType(quint32 type);

// The 3GPP text entries of user data (language-tagged strings).
bool isThreeGppTextType(quint32 type);

}  // namespace nuvra
