// The vault ZIP stream: the plan's sources, then the metadata and manifest documents.

#include "FileService/Zip/VaultZipStreamWriter.h"

#include <QStringDecoder>

#include "Core/SystemError.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Files/FileIdentity.h"
#include "FileService/Files/ItemStatus.h"
#include "FileService/Files/SourceReadStamp.h"
#include "FileService/Zip/DataZipEntryProvider.h"
#include "FileService/Zip/FileZipEntryProvider.h"
#include "FileService/Zip/StreamingZIPWriter.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

// With Stateless, a sequence cut off at the end of the bytes counts as an error too, since no
// later piece is awaited. On an error the result is a null string, not the part that could be
// decoded.
QString decodeStrictUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

QByteArray readWholeFile(const QString& path) {
    FileHandle file = FileHandle::forReading(path);
    QByteArray bytes;
    // Only an empty piece marks the end of the file. A piece shorter than 1 MiB does not, so the
    // loop asks again after one.
    for (;;) {
        const QByteArray piece = file.read(1024 * 1024);
        if (piece.isEmpty()) break;
        bytes.append(piece);
    }
    return bytes;
}

// Content held in the plan wins over the file: when it is present, the provider gets those bytes
// and not the path. Otherwise the planned size and identity go along with the path, so the
// provider knows which file planning saw.
std::shared_ptr<const ZipEntryProvider> providerFor(const PlannedArchiveSource& source) {
    if (source.content) {
        return std::make_shared<DataZipEntryProvider>(*source.content, source.createdAt.toDateTime(),
                                                      source.modifiedAt.toDateTime());
    }
    return std::make_shared<FileZipEntryProvider>(source.sourceURL, quint64(source.size), source.createdAt.toDateTime(),
                                                  source.modifiedAt.toDateTime(), source.identity);
}

// A planned folder must still be the folder planning saw: a link or another folder swapped in would
// lead the reads of its files elsewhere.
void checkPlannedFolder(const PlannedArchiveSource& source) {
    if (!source.identity || source.sourceURL.isEmpty()) return;
    std::optional<ItemStatus> status;
    // A lookup that fails with SystemError leaves `status` empty, so a folder that has vanished
    // ends in the same error below as one that was replaced.
    try {
        status = ItemStatus::of(source.sourceURL);
    } catch (const SystemError&) {
    }
    if (!status || !status->isDirectory() ||
        status->identity() != FileIdentity{source.identity->deviceID, source.identity->inode})
        throw ArchiveError(ArchiveError::zipWriterInvariantFailed);
}

}  // namespace

// The sources go first because the manifest needs their digests, which exist only once each file
// has been streamed. On a throw, the pieces already given to the consumer stay there without the
// end records, so the caller must treat that output as incomplete.
ArchivePreviewCatalog VaultZipStreamWriter::write(const PreparedArchivePlan& plan, const QString& metadataFileName,
                                                  const QString& manifestFileName,
                                                  const std::optional<QString>& notesFileName, qsizetype chunkSize,
                                                  const ZipConsumer& consumer) {
    StreamingZIPWriter writer(consumer, chunkSize);
    const CompressionLevel level = plan.metadata.compression;
    ArchiveManifest manifest;
    manifest.entries.reserve(size_t(plan.sources.size()));
    const PlannedArchiveSource* notesSource = nullptr;

    std::vector<StreamingZipEntry> entries;
    entries.reserve(size_t(plan.sources.size()));
    // One entry per source, in the same order, folders and notes included. Both callbacks below
    // use their index i on plan.sources, so leaving a source out here would pair digests with the
    // wrong sources.
    for (const PlannedArchiveSource& source : plan.sources) {
        entries.push_back(StreamingZipEntry{source.archivePath, source.isDirectory, level,
                                            source.isDirectory ? nullptr : providerFor(source)});
    }
    const auto isNotes = [&](const PlannedArchiveSource& source) {
        return notesFileName && source.archivePath == *notesFileName;
    };
    writer.writeEntries(
        entries,
        [&](size_t i) {
            const PlannedArchiveSource& source = plan.sources[qsizetype(i)];
            if (source.isDirectory) checkPlannedFolder(source);
        },
        [&](size_t i, const std::optional<QString>& digest) {
            const PlannedArchiveSource& source = plan.sources[qsizetype(i)];
            // A file that goes in as it is must be what its audit read, whatever its status says.
            if (source.auditedDigest && digest != source.auditedDigest)
                SourceReadStamp::changedWhileRead(source.sourceURL);
            // The digest check above comes first, so it covers the notes too. The first file with
            // the notes name is kept as a pointer into plan.sources, and the early return is what
            // keeps it out of the manifest.
            if (isNotes(source)) {
                if (!source.isDirectory && !notesSource) notesSource = &source;
                return;
            }
            // Added just after the entry is written, so the manifest keeps plan order. A folder is
            // recorded with size 0 and an empty digest.
            manifest.entries.push_back(ArchiveEntryManifest{source.archivePath, source.isDirectory,
                                                            source.isDirectory ? 0 : source.size, source.createdAt,
                                                            source.modifiedAt, digest.value_or(QString())});
        });

    // Encoding has to wait until writeEntries() has returned, as its callbacks fill the manifest.
    // Neither of these two documents is listed there.
    const QByteArray metadataDocument = json::encodeDocument(plan.metadata);
    const QByteArray manifestDocument = json::encodeDocument(manifest);

    QString secureNotes;
    // Notes that are not valid UTF-8 do not stop the write: the catalog's text stays empty, while
    // the archive already holds the bytes.
    if (notesSource) {
        secureNotes =
            decodeStrictUtf8(notesSource->content ? *notesSource->content : readWholeFile(notesSource->sourceURL));
    }

    const QDateTime now = QDateTime::currentDateTime();
    writer.writeEntry(StreamingZipEntry{metadataFileName, false, level,
                                        std::make_shared<DataZipEntryProvider>(metadataDocument, now, now)});
    writer.writeEntry(StreamingZipEntry{manifestFileName, false, level,
                                        std::make_shared<DataZipEntryProvider>(manifestDocument, now, now)});
    writer.finish();

    ArchivePreviewCatalog catalog;
    catalog.catalogVersion = 1;
    catalog.metadata = plan.metadata;
    // The manifest can be moved from only because its encoded form was made earlier and is already
    // in the archive.
    catalog.manifest = std::move(manifest);
    catalog.secureNotes = secureNotes;
    return catalog;
}

}  // namespace nuvra
