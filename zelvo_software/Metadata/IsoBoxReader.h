#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <functional>
#include <stdexcept>

#include "Metadata/IsoByteSource.h"

namespace nuvra {

// A movie file whose box structure cannot be trusted: a size past its parent or the file, a read that
// fails, too deep a nesting or too many boxes.
class MovieStructureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Four characters of a box type as the number they read as, big-endian ("moov" -> 0x6d6f6f76).
constexpr quint32 fourCC(const char (&text)[5]) {
    return quint32(quint8(text[0])) << 24 | quint32(quint8(text[1])) << 16 | quint32(quint8(text[2])) << 8 |
           quint32(quint8(text[3]));
}

// One box: its type and where its payload lies. `depth` is 0 for the boxes at the top of the file.
struct IsoBox {
    quint32 type = 0;
    quint64 payloadOffset = 0;
    quint64 end = 0;
    int depth = 0;

    quint64 payloadSize() const { return end - payloadOffset; }
};

// Walks ISO base media (QuickTime, MPEG-4) boxes. Every size read from the file is checked against the
// range that holds it before anything is read or allocated, and the walk stops at a depth and a box count
// that no real movie reaches.
class IsoBoxReader {
public:
    static constexpr int kMaxDepth = 16;
    static constexpr quint64 kMaxBoxes = quint64(1) << 20;

    explicit IsoBoxReader(const IsoByteSource& source) : m_source(source) {}

    quint64 fileSize() const { return m_source.size(); }

    // Calls `visit` for each box laid end to end in [begin, end), the children of a box at `parentDepth`
    // (-1 for the file itself), until `visit` returns false. Fewer than eight bytes left over are
    // ignored (QuickTime allows a zero terminator). Throws MovieStructureError.
    void forEachChild(quint64 begin, quint64 end, int parentDepth, const std::function<bool(const IsoBox&)>& visit);
    void forEachChild(const IsoBox& parent, const std::function<bool(const IsoBox&)>& visit) {
        forEachChild(parent.payloadOffset, parent.end, parent.depth, visit);
    }

    // `count` bytes at `offset`; throws MovieStructureError when they cannot all be read.
    QByteArray read(quint64 offset, qsizetype count) const;
    // At most `maxBytes` of a payload from its start, skipping `skip` bytes first (clamped to the payload).
    QByteArray payload(const IsoBox& box, qsizetype maxBytes, quint64 skip = 0) const;

private:
    const IsoByteSource& m_source;
    quint64 m_boxCount = 0;
};

}  // namespace nuvra
