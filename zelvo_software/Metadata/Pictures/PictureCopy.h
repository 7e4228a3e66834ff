#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "Metadata/Pictures/PictureBytes.h"

namespace nuvra::pictures {

// A filtered copy of a picture as a list of pieces: ranges of the source's bytes, which are written straight
// from the source without copying them into a new buffer, and the few new bytes the filter makes.
class PictureCopy {
public:
    // A range of the source; joined to the previous one when they touch.
    void appendSource(Bytes piece);
    void appendNew(QByteArray bytes);

    size_t size() const;
    QByteArray joined() const;

    // Creates `path` (see writeNewFile) and writes the pieces in order. Throws
    // ArchiveError::metadataSanitizationFailed when it cannot be written.
    void writeTo(const QString& path) const;

private:
    struct Piece {
        Bytes source;
        QByteArray made;
        Bytes bytes() const { return made.isNull() ? source : bytesOf(made); }
    };
    std::vector<Piece> m_pieces;
};

}  // namespace nuvra::pictures
