#include "Metadata/MovieMetadataValues.h"

#include <QString>
#include <QtEndian>

namespace nuvra {

namespace {

// The well-known types of an item-list value that are text (UTF-8, UTF-16, S/JIS and the sort forms).
bool isTextDataType(quint32 type) { return type >= 1 && type <= 5; }

bool hasUtf16Mark(QByteArrayView bytes) {
    return bytes.size() >= 2 && quint8(bytes[0]) == 0xFE && quint8(bytes[1]) == 0xFF;
}

QString fromUtf16BigEndian(QByteArrayView bytes, bool stopAtTerminator) {
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = qFromBigEndian<quint16>(bytes.data() + i);
        if (stopAtTerminator && unit == 0) break;
        text.append(QChar(unit));
    }
    return text;
}

QByteArrayView upToTerminator(QByteArrayView bytes) {
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.first(end);
}

bool textHasValue(const QString& text) { return !text.trimmed().isEmpty(); }

// A blank text that was cut short may go on with something else.
bool decided(bool hasValue, bool truncated) { return hasValue || truncated; }

}  // namespace

bool dataBoxHasValue(QByteArrayView payload, bool truncated) {
    if (payload.size() < 8) return false;  // not a value at all
    const quint32 type = qFromBigEndian<quint32>(payload.data()) & 0x00FFFFFF;
    if (!isTextDataType(type)) return true;
    const QByteArrayView value = payload.sliced(8);
    const bool utf16 = type == 2 || type == 5;
    const QString text =
        utf16 ? fromUtf16BigEndian(value, false) : (type == 3 ? QString::fromLatin1(value) : QString::fromUtf8(value));
    return decided(textHasValue(text), truncated);
}

bool quickTimeTextHasValue(QByteArrayView payload, bool truncated) {
    qsizetype offset = 0;
    while (payload.size() - offset >= 4) {
        const quint16 length = qFromBigEndian<quint16>(payload.data() + offset);
        const quint16 language = qFromBigEndian<quint16>(payload.data() + offset + 2);
        offset += 4;
        // Not laid out as text records: the entry is binary data, a value of its own.
        if (length > payload.size() - offset) return true;
        const QByteArrayView bytes = payload.sliced(offset, length);
        offset += length;
        QString text;
        if (hasUtf16Mark(bytes))
            text = fromUtf16BigEndian(bytes.sliced(2), false);
        else if (language < 0x400)  // a Macintosh language code: the text is in a Mac script encoding
            text = QString::fromLatin1(bytes);
        else
            text = QString::fromUtf8(bytes);
        if (textHasValue(text)) return true;
    }
    return truncated;
}

bool threeGppTextHasValue(QByteArrayView payload, bool truncated) {
    if (payload.size() < 6) return false;
    const QByteArrayView string = payload.sliced(6);
    const QString text =
        hasUtf16Mark(string) ? fromUtf16BigEndian(string.sliced(2), true) : QString::fromUtf8(upToTerminator(string));
    return decided(textHasValue(text), truncated);
}

bool plainTextHasValue(QByteArrayView payload, bool truncated) {
    const QString text = hasUtf16Mark(payload) ? fromUtf16BigEndian(payload.sliced(2), true)
                                               : QString::fromUtf8(upToTerminator(payload));
    return decided(textHasValue(text), truncated);
}

}  // namespace nuvra
