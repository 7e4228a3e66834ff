/*
 * Walks size-prefixed boxes over a byte source, checking each size against its enclosing range.
 * One call covers one level; a visited box passed back in opens the level below it. Depth travels
 * in the box, while the box count adds up over all walks of one reader.
 */
#include "Metadata/IsoBoxReader.h"

#include <QtEndian>
#include <algorithm>

namespace nuvra {

void IsoBoxReader::forEachChild(quint64 begin, quint64 end, int parentDepth,
                                const std::function<bool(const IsoBox&)>& visit) {
    if (end > m_source.size() || begin > end) throw MovieStructureError("range outside the file");
    const int depth = parentDepth + 1;
    if (depth >= kMaxDepth) throw MovieStructureError("boxes nested too deep");
    quint64 offset = begin;
    // The subtraction cannot wrap: offset starts at or below end and each accepted size keeps it
    // there.
    while (end - offset >= 8) {
        if (++m_boxCount > kMaxBoxes) throw MovieStructureError("too many boxes");
        const QByteArray header = read(offset, 8);
        quint64 size = qFromBigEndian<quint32>(header.constData());
        quint64 headerSize = 8;
        if (size == 1) {
            if (end - offset < 16) throw MovieStructureError("large size cut off");
            size = qFromBigEndian<quint64>(read(offset + 8, 8).constData());
            headerSize = 16;
        } else if (size == 0) {
            size = end - offset;  // to the end of the enclosing range
        }
        // With 50 bytes left, a size of 60 throws. A size of 4 would put the box's end before its
        // payload and make payloadSize() wrap.
        if (size < headerSize || size > end - offset) throw MovieStructureError("box size outside its parent");
        IsoBox box;
        box.type = qFromBigEndian<quint32>(header.constData() + 4);
        box.payloadOffset = offset + headerSize;
        box.end = offset + size;
        box.depth = depth;
        if (!visit(box)) return;
        offset = box.end;
    }
}

QByteArray IsoBoxReader::read(quint64 offset, qsizetype count) const {
    QByteArray bytes(count, Qt::Uninitialized);
    if (!m_source.readAt(offset, bytes.data(), count)) throw MovieStructureError("read failed");
    return bytes;
}

QByteArray IsoBoxReader::payload(const IsoBox& box, qsizetype maxBytes, quint64 skip) const {
    // For a 10-byte payload, skip 4 with maxBytes 20 returns 6 bytes; skip 12 is clamped to 10 and
    // returns none.
    const quint64 start = box.payloadOffset + std::min(skip, box.payloadSize());
    const quint64 count = std::min<quint64>(box.end - start, quint64(std::max<qsizetype>(maxBytes, 0)));
    return read(start, qsizetype(count));
}

}  // namespace nuvra
