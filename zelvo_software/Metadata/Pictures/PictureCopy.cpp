/*
 * Collects a copy as an ordered list of pieces and then joins them in memory or writes them to a
 * new file. Source pieces are only views, so the source bytes must outlive this object.
 */
#include "Metadata/Pictures/PictureCopy.h"

#include "FileService/Files/FileHandle.h"
#include "FileService/Files/UniqueFd.h"
#include "Models/ArchiveError.h"

namespace nuvra::pictures {

void PictureCopy::appendSource(Bytes piece) {
    if (piece.empty()) return;
    // A null `made` marks a source piece, so new bytes are never extended. Ranges touch by
    // address: bytes 0 to 99 followed by 100 to 249 become one piece of 250, which saves a write.
    if (!m_pieces.empty() && m_pieces.back().made.isNull() &&
        m_pieces.back().source.data() + m_pieces.back().source.size() == piece.data()) {
        const Bytes previous = m_pieces.back().source;
        m_pieces.back().source = Bytes(previous.data(), previous.size() + piece.size());
        return;
    }
    m_pieces.push_back({piece, {}});
}

void PictureCopy::appendNew(QByteArray bytes) {
    // Skipping empty arrays also keeps a null `made` from being mistaken for a source piece.
    if (bytes.isEmpty()) return;
    m_pieces.push_back({{}, std::move(bytes)});
}

size_t PictureCopy::size() const {
    size_t total = 0;
    for (const Piece& piece : m_pieces) total += piece.bytes().size();
    return total;
}

QByteArray PictureCopy::joined() const {
    QByteArray out;
    out.reserve(qsizetype(size()));
    for (const Piece& piece : m_pieces) {
        const Bytes bytes = piece.bytes();
        out.append(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    return out;
}

void PictureCopy::writeTo(const QString& path) const {
    UniqueFd fd(createNewFile(path));
    try {
        for (const Piece& piece : m_pieces) {
            const Bytes bytes = piece.bytes();
            FileHandle::writeAll(fd.get(),
                                 QByteArrayView(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        }
    } catch (...) {
        throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    }
}

}  // namespace nuvra::pictures
