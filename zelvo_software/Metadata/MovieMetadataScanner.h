#pragma once

#include <QByteArray>
#include <QList>

#include "Metadata/IsoBoxReader.h"

namespace nuvra {

// What a movie carries: any metadata item with a value in its user data, metadata boxes or XMP packet
// (container metadata), and among them one whose key is common (title, location, artwork, ...).
struct MovieMetadataFindings {
    bool container = false;
    bool common = false;

    bool operator==(const MovieMetadataFindings&) const = default;
};

// Reads the metadata of a QuickTime or MPEG-4 file from its boxes, at file, movie and track level,
// without decoding any media. Throws MovieStructureError for a file that is not such a movie (no movie
// box) or whose boxes cannot be trusted.
class MovieMetadataScanner {
public:
    // Text values are judged by their first bytes only; a longer blank text counts as a value.
    static constexpr qsizetype kMaxValueBytes = 64 * 1024;
    // Keys past these bounds are never common ones; their items still count as container metadata.
    static constexpr qsizetype kMaxKeys = 65'536;
    static constexpr qsizetype kMaxKeyBytes = 256;

    explicit MovieMetadataScanner(const IsoByteSource& source) : m_reader(source) {}

    MovieMetadataFindings scan();

private:
    bool done() const { return m_findings.container && m_findings.common; }
    void found(bool common);
    void scanMovie(const IsoBox& movie);
    void scanTrack(const IsoBox& track);
    void scanUserData(const IsoBox& userData);
    void scanUserDataEntry(const IsoBox& entry);
    void scanMeta(const IsoBox& meta);
    void scanItemList(const IsoBox& itemList, const QList<QByteArray>& keys, bool keyed);
    void scanXmpBox(const IsoBox& box);
    QList<QByteArray> readKeys(const IsoBox& keysBox);
    quint32 handlerType(const IsoBox& handler);
    bool textValue(const IsoBox& box, bool (*test)(QByteArrayView, bool), quint64 skip = 0);

    IsoBoxReader m_reader;
    MovieMetadataFindings m_findings;
};

}  // namespace nuvra
