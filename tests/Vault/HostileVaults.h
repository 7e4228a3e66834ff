#pragma once

// Vaults that someone holding the password can make: the container is sealed and its MAC is valid, but
// the ZIP stream or the catalog inside was built by hand to hurt.

#include <QCryptographicHash>
#include <vector>

#include "Core/JsonCodec.h"
#include "Models/ArchivePreviewCatalog.h"
#include "Vault/VaultReadingSupport.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "support/ZipTestSupport.h"

namespace nuvra::testing {

struct HostileVolume {
    QByteArray zip;
    ArchivePreviewCatalog catalog;
};

// The catalog of a volume holding `entries`, written at `createdAt`.
inline ArchivePreviewCatalog catalogOf(const std::vector<ArchiveEntryManifest>& entries, Date createdAt) {
    ArchivePreviewCatalog catalog;
    catalog.metadata.version = 11;
    catalog.metadata.createdAt = createdAt;
    catalog.metadata.archiveName = QStringLiteral("Kasa.nv");
    catalog.metadata.isHiddenVolume = false;
    catalog.metadata.requiresBiometricUnlock = false;
    for (const ArchiveEntryManifest& entry : entries) {
        if (entry.isDirectory) continue;
        ++catalog.metadata.fileCount;
        catalog.metadata.originalTotalSize += entry.size;
    }
    catalog.manifest.entries = entries;
    return catalog;
}

inline ArchiveEntryManifest listedFile(const QString& path, const QByteArray& content, Date when = {}) {
    const QByteArray digest = QCryptographicHash::hash(content, QCryptographicHash::Sha256);
    return {path, false, content.size(), when, when, QString::fromLatin1(digest.toHex())};
}

// The two documents every volume ends with, as stored entries.
inline void appendSidecars(std::vector<ziptest::RawEntry>& entries, const ArchivePreviewCatalog& catalog) {
    entries.push_back(
        ziptest::RawEntry::stored(ArchiveBackgroundWorker::manifestFileName, json::encodeDocument(catalog.manifest)));
    entries.push_back(
        ziptest::RawEntry::stored(ArchiveBackgroundWorker::metadataFileName, json::encodeDocument(catalog.metadata)));
}

// `copies` directory entries "Bomba/kopya-NN.bin" whose local header offsets all name the first one's: one
// deflated body of `size` zero bytes read `copies` times over. The manifest lists every copy truthfully.
inline HostileVolume sharedBodyVolume(int copies, qsizetype size) {
    const QByteArray content(size, '\0');
    std::vector<ziptest::RawEntry> entries;
    std::vector<ArchiveEntryManifest> listed;
    for (int i = 0; i < copies; ++i) {
        const QString path = QStringLiteral("Bomba/kopya-%1.bin").arg(i, 2, 10, QLatin1Char('0'));
        ziptest::RawEntry entry = ziptest::RawEntry::deflated(path.toUtf8(), content);
        if (i > 0) {
            entry.data.clear();  // its local header carries nothing; the directory points at the first body
            entry.offsetField = 0;
        }
        entries.push_back(entry);
        listed.push_back(listedFile(path, content));
    }
    HostileVolume volume{{}, catalogOf(listed, Date::now())};
    appendSidecars(entries, volume.catalog);
    volume.zip = ziptest::RawArchive(entries).build();
    return volume;
}

// Seals `volume` as a vault at `path` with `password`, its catalog included.
inline void writeHostileVault(const QString& path, const HostileVolume& volume, const QString& password) {
    writeVaultWithCatalog(path, volume.zip, password, json::encodeDocument(volume.catalog));
}

}  // namespace nuvra::testing
