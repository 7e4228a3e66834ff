/*
 * Builds the list of entries a rebuilt package will hold, then either writes it as a new ZIP or
 * reads it through and drops the bytes. The list comes from the source's checked directory: each
 * kept file part gets a provider that holds edited bytes in memory or inflates from the source
 * only when streamed. rewrite() and check() share that step, so both meet the same directory
 * checks and the same edits. The streaming providers share one source handle, so entries have to
 * be read one after another and not interleaved.
 */
#include "Metadata/OfficePackageRewriter.h"

#include <QDateTime>
#include <QSet>
#include <memory>

#include "FileService/Files/FileHandle.h"
#include "FileService/Zip/DataZipEntryProvider.h"
#include "FileService/Zip/StreamingZIPWriter.h"
#include "FileService/Zip/ZipEntryDataReader.h"
#include "FileService/Zip/ZipFileSink.h"
#include "Metadata/OfficePackageDirectory.h"
#include "Metadata/OpenXmlPersonalParts.h"
#include "Metadata/OpenXmlReferences.h"
#include "Metadata/WorkingCopyFile.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

// The parts' own times are not carried over: when a document was last saved is metadata too.
QDateTime entryTime() { return QDateTime(QDate(1980, 1, 1), QTime(0, 0)); }

// One entry of the source package, inflated and checked against its CRC-32 while the writer reads it.
class PackageEntryProvider final : public ZipEntryProvider {
public:
    // Shared ownership keeps the source open for as long as a provider made from it lives, even
    // after the function that built the list has returned.
    PackageEntryProvider(std::shared_ptr<FileHandle> archive, ZIPArchiveEntry entry)
        : m_archive(std::move(archive)), m_entry(std::move(entry)) {}

    // The size the directory declares, known before a byte has been inflated.
    quint64 size() const override { return m_entry.uncompressedSize; }
    QDateTime createdAt() const override { return entryTime(); }
    QDateTime modifiedAt() const override { return entryTime(); }
    void stream(qsizetype chunkSize, const ZipChunkBody& body) const override {
        // chunkSize sets only the size of the inflated pieces handed to body; compressed input is
        // read in the data reader's own chunk size.
        ZipEntryDataReader::stream(m_entry, *m_archive, ZipEntryDataReader::kReadChunk, chunkSize, body);
    }

private:
    std::shared_ptr<FileHandle> m_archive;
    ZIPArchiveEntry m_entry;
};

// The entries of the rebuilt package, each read from the source as it is written.
QList<StreamingZipEntry> keptEntries(const std::shared_ptr<FileHandle>& archive,
                                     const OfficePackageRewriter::Edits& edits) {
    // Reading the directory first means a package it rejects throws before any provider exists.
    const OfficePackageDirectory directory = OfficePackageDirectory::read(*archive);

    // Names from the caller and from the directory are both turned into keys, so differences in
    // spelling such as percent-encoding do not keep a part from being matched.
    QSet<QString> removed;
    for (const QString& name : edits.removed) removed.insert(OpenXmlReferences::partKey(name));
    QSet<QString> neutralised;
    for (const QString& name : edits.neutralised) neutralised.insert(OpenXmlReferences::partKey(name));
    const QString contentTypesKey = OpenXmlReferences::partKey(QStringLiteral("[Content_Types].xml"));
    const QString relationshipsKey = OpenXmlReferences::partKey(QStringLiteral("_rels/.rels"));

    QList<StreamingZipEntry> entries;
    entries.reserve(directory.index.entries.size());
    for (const ZIPArchiveEntry& entry : directory.index.entries) {
        const QString key = OpenXmlReferences::partKey(entry.path);
        if (entry.isDirectory) {
            // A folder entry has no provider, so whoever walks the list must test for null before
            // streaming.
            entries.append(StreamingZipEntry{entry.path, true, CompressionLevel::normal, nullptr});
            continue;
        }
        // Comes before the special cases below, so a part named in both lists is removed, not
        // neutralised.
        if (removed.contains(key)) continue;
        std::shared_ptr<const ZipEntryProvider> provider;
        if (key == contentTypesKey) {
            // The edited document is made here, while the list is built, so malformed XML or an
            // oversized part throws before rewrite() creates its output.
            provider = std::make_shared<DataZipEntryProvider>(
                OpenXmlReferences::withoutOverrides(OfficePackageDirectory::referenceDocument(entry, *archive),
                                                    removed),
                entryTime(), entryTime());
        } else if (key == relationshipsKey) {
            provider = std::make_shared<DataZipEntryProvider>(
                OpenXmlReferences::withoutRelationships(OfficePackageDirectory::referenceDocument(entry, *archive),
                                                        removed),
                entryTime(), entryTime());
        } else if (neutralised.contains(key)) {
            provider = std::make_shared<DataZipEntryProvider>(
                OpenXmlPersonalParts::neutralised(entry.path,
                                                  OfficePackageDirectory::referenceDocument(entry, *archive)),
                entryTime(), entryTime());
        } else {
            provider = std::make_shared<PackageEntryProvider>(archive, entry);
        }
        entries.append(StreamingZipEntry{entry.path, false, CompressionLevel::normal, std::move(provider)});
    }
    return entries;
}

}  // namespace

void OfficePackageRewriter::check(const QString& sourcePath, const Edits& edits) {
    auto archive = std::make_shared<FileHandle>(FileHandle::forReading(sourcePath));
    for (const StreamingZipEntry& entry : keptEntries(archive, edits)) {
        // The pieces are thrown away; streaming is itself the test, since it inflates the entry
        // and compares its CRC-32.
        if (entry.provider) entry.provider->stream(ZipEntryDataReader::kOutputChunk, [](QByteArrayView) {});
    }
}

void OfficePackageRewriter::rewrite(const QString& sourcePath, const Edits& edits, const QString& destinationPath) {
    auto archive = std::make_shared<FileHandle>(FileHandle::forReading(sourcePath));
    const QList<StreamingZipEntry> entries = keptEntries(archive, edits);

    // Stands outside the try: if create() throws, discard() does not run, so a file this call did
    // not make is left alone.
    FileHandle output = WorkingCopyFile::create(destinationPath);
    try {
        ZipFileSink sink(output);
        StreamingZIPWriter writer([&sink](QByteArrayView piece) { sink.append(piece); });
        writer.write(entries);
        // The order counts: the sink hands over its last bytes before the file is synchronized,
        // and the handle is closed after that.
        sink.flush();
        output.synchronize();
        output.closeQuietly();
    } catch (...) {
        output.closeQuietly();
        WorkingCopyFile::discard(destinationPath);
        throw;
    }
}

}  // namespace nuvra
