#include "Metadata/MovieMetadataScanner.h"

#include <QtEndian>

#include "Metadata/MovieMetadataKeys.h"
#include "Metadata/MovieMetadataValues.h"

namespace nuvra {

namespace {

// The extended type of the box that carries an XMP packet at file or movie level.
constexpr char kXmpUuid[16] = {'\xBE', '\x7A', '\xCF', '\xCB', '\x97', '\xA9', '\x42', '\xE8',
                               '\x9C', '\x71', '\x99', '\x94', '\x91', '\xE3', '\xAF', '\xAC'};

// Boxes inside 'meta' that describe the other boxes rather than hold metadata.
bool isMetaStructure(quint32 type) {
    return type == fourCC("hdlr") || type == fourCC("keys") || isStructuralUserDataType(type);
}

}  // namespace

MovieMetadataFindings MovieMetadataScanner::scan() {
    bool sawMovie = false;
    m_reader.forEachChild(0, m_reader.fileSize(), -1, [&](const IsoBox& box) {
        switch (box.type) {
            case fourCC("moov"):
                sawMovie = true;
                scanMovie(box);
                break;
            case fourCC("meta"):
                scanMeta(box);
                break;
            case fourCC("udta"):
                scanUserData(box);
                break;
            case fourCC("uuid"):
                scanXmpBox(box);
                break;
            default:
                break;
        }
        // The movie box is required, so the walk goes on until it is found.
        return !(sawMovie && done());
    });
    if (!sawMovie) throw MovieStructureError("no movie box");
    return m_findings;
}

void MovieMetadataScanner::found(bool common) {
    m_findings.container = true;
    m_findings.common = m_findings.common || common;
}

void MovieMetadataScanner::scanMovie(const IsoBox& movie) {
    m_reader.forEachChild(movie, [&](const IsoBox& box) {
        if (box.type == fourCC("udta"))
            scanUserData(box);
        else if (box.type == fourCC("meta"))
            scanMeta(box);
        else if (box.type == fourCC("trak"))
            scanTrack(box);
        else if (box.type == fourCC("uuid"))
            scanXmpBox(box);
        return !done();
    });
}

void MovieMetadataScanner::scanTrack(const IsoBox& track) {
    m_reader.forEachChild(track, [&](const IsoBox& box) {
        if (box.type == fourCC("udta"))
            scanUserData(box);
        else if (box.type == fourCC("meta"))
            scanMeta(box);
        return !done();
    });
}

void MovieMetadataScanner::scanUserData(const IsoBox& userData) {
    m_reader.forEachChild(userData, [&](const IsoBox& entry) {
        scanUserDataEntry(entry);
        return !done();
    });
}

void MovieMetadataScanner::scanUserDataEntry(const IsoBox& entry) {
    const quint32 type = entry.type;
    if (isStructuralUserDataType(type)) return;
    if (type == fourCC("meta")) return scanMeta(entry);

    bool hasValue = true;  // any other entry is binary data, a value even when empty
    if ((type >> 24) == 0xA9) {
        // A QuickTime text entry; some writers put item-list 'data' boxes inside instead.
        const QByteArray head = m_reader.payload(entry, 8);
        if (head.size() == 8 && qFromBigEndian<quint32>(head.constData() + 4) == fourCC("data")) {
            hasValue = false;
            m_reader.forEachChild(entry, [&](const IsoBox& data) {
                if (data.type == fourCC("data")) hasValue = textValue(data, dataBoxHasValue);
                return !hasValue;
            });
        } else {
            hasValue = textValue(entry, quickTimeTextHasValue);
        }
    } else if (isThreeGppTextType(type)) {
        hasValue = textValue(entry, threeGppTextHasValue);
    } else if (type == fourCC("name") || type == fourCC("XMP_")) {
        hasValue = textValue(entry, plainTextHasValue);
    }
    if (hasValue) found(isCommonItemType(type));
}

void MovieMetadataScanner::scanMeta(const IsoBox& meta) {
    // An ISO 'meta' box starts with version and flags; a QuickTime one starts with its handler box.
    IsoBox children = meta;
    const QByteArray head = m_reader.payload(meta, 8);
    if (head.size() == 8 && qFromBigEndian<quint32>(head.constData() + 4) != fourCC("hdlr"))
        children.payloadOffset += 4;
    else if (head.size() < 8)
        children.payloadOffset = children.end;

    quint32 handler = 0;
    QList<QByteArray> keys;
    bool hasKeys = false;
    m_reader.forEachChild(children, [&](const IsoBox& box) {
        if (box.type == fourCC("hdlr")) handler = handlerType(box);
        if (box.type == fourCC("keys")) {
            keys = readKeys(box);
            hasKeys = true;
        }
        return true;
    });
    const bool keyed = hasKeys || handler == fourCC("mdta");

    m_reader.forEachChild(children, [&](const IsoBox& box) {
        if (box.type == fourCC("ilst"))
            scanItemList(box, keys, keyed);
        else if (box.type == fourCC("xml ") || box.type == fourCC("XMP_")) {
            if (textValue(box, plainTextHasValue, box.type == fourCC("xml ") ? 4 : 0)) found(false);
        } else if (!isMetaStructure(box.type)) {
            found(false);  // an ID3 tag or another metadata store of its own
        }
        return !done();
    });
}

void MovieMetadataScanner::scanItemList(const IsoBox& itemList, const QList<QByteArray>& keys, bool keyed) {
    m_reader.forEachChild(itemList, [&](const IsoBox& item) {
        bool common;
        if (keyed) {
            // Item types are 1-based indices into the keys box.
            const qsizetype index = qsizetype(item.type) - 1;
            common = index >= 0 && index < keys.size() && isCommonMetadataKey(keys.at(index));
        } else {
            common = isCommonItemType(item.type);
        }
        bool hasValue = false;
        m_reader.forEachChild(item, [&](const IsoBox& data) {
            if (data.type == fourCC("data")) hasValue = textValue(data, dataBoxHasValue);
            return !hasValue;
        });
        if (hasValue) found(common);
        return !done();
    });
}

void MovieMetadataScanner::scanXmpBox(const IsoBox& box) {
    if (box.payloadSize() < sizeof kXmpUuid) return;
    if (m_reader.payload(box, sizeof kXmpUuid) != QByteArrayView(kXmpUuid, sizeof kXmpUuid)) return;
    if (textValue(box, plainTextHasValue, sizeof kXmpUuid)) found(false);
}

QList<QByteArray> MovieMetadataScanner::readKeys(const IsoBox& keysBox) {
    // Version and flags, an entry count, then entries of size, namespace and key name. The count is not
    // trusted: the entries end where the box ends.
    QList<QByteArray> keys;
    const quint64 first = keysBox.payloadOffset + 8;
    if (first > keysBox.end) return keys;
    m_reader.forEachChild(first, keysBox.end, keysBox.depth, [&](const IsoBox& entry) {
        keys.append(m_reader.payload(entry, kMaxKeyBytes));
        return keys.size() < kMaxKeys;
    });
    return keys;
}

quint32 MovieMetadataScanner::handlerType(const IsoBox& handler) {
    const QByteArray head = m_reader.payload(handler, 12);
    return head.size() == 12 ? qFromBigEndian<quint32>(head.constData() + 8) : 0;
}

bool MovieMetadataScanner::textValue(const IsoBox& box, bool (*test)(QByteArrayView, bool), quint64 skip) {
    const QByteArray bytes = m_reader.payload(box, kMaxValueBytes, skip);
    const quint64 available = box.payloadSize() - std::min(skip, box.payloadSize());
    return test(bytes, available > quint64(bytes.size()));
}

}  // namespace nuvra
