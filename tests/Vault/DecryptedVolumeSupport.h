#pragma once

// A plain vault ZIP made by the real packing code (which is what a decrypted volume is), a fake at the
// decryption seam that hands it out, and the helpers of the reading tests.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "FileService/TemporaryBaseFixture.h"
#include "Models/ArchiveError.h"
#include "Models/ArchiveItem.h"
#include "Vault/Reading/VolumeDecrypting.h"
#include "Vault/VaultAccessContext.h"
#include "support/ArchiveTestTree.h"

namespace nuvra::readingtest {

using archivetest::ArchiveTestTree;
using archivetest::readAll;

// Hands out a prepared plain ZIP per volume when the password (and key file) match; records the calls.
class FakeVolumeDecryptor : public VolumeDecrypting {
public:
    QString mainZip;
    QString hiddenZip;
    QByteArray mainPassword = "ana parola";
    QByteArray hiddenPassword = "gizli parola";
    std::optional<QString> keyfile;
    int mainCalls = 0;
    int hiddenCalls = 0;

    void decryptMainVolume(const QString&, const SecureBytes& password, const std::optional<QString>& keyfilePath,
                           const QString& outputPath) override {
        ++mainCalls;
        deliver(password.view() == mainPassword && keyfilePath == keyfile ? mainZip : QString(), outputPath);
    }
    void decryptHiddenVolume(const QString&, const SecureBytes& password, const QString& outputPath) override {
        ++hiddenCalls;
        deliver(password.view() == hiddenPassword && !hiddenZip.isEmpty() ? hiddenZip : QString(), outputPath);
    }

private:
    // A refused password still leaves a partial output behind, as the real record reader may.
    static void deliver(const QString& zip, const QString& outputPath) {
        QFile output(outputPath);
        if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw ArchiveError(ArchiveError::invalidArchiveState);
        if (zip.isEmpty()) {
            output.write("PK partial plaintext");
            throw ArchiveError(ArchiveError::invalidArchiveState);
        }
        output.write(readAll(zip));
    }
};

// One staged tree packed as a plain vault ZIP, with its manifest.
struct PackedVolume {
    QString zip;
    ArchiveManifest manifest;
};

inline PackedVolume pack(const ArchiveTestTree& tree, const QStringList& roots, const QString& zipName,
                         const QString& notes = QStringLiteral("gizli notlar"),
                         const QList<PlannedArchiveSource>& extraSources = {}) {
    ArchivePlanRequest request;
    for (const QString& root : roots) request.roots.append(tree.path(root));
    request.notes = notes;
    request.compression = CompressionLevel::fast;
    PreparedArchivePlan plan = FileService().prepareArchivePlan(request, FileService::Volume::main, "K.nv");
    // Extra sources go before the notes, which planning puts last.
    for (const PlannedArchiveSource& source : extraSources) plan.sources.insert(plan.sources.size() - 1, source);
    const QString zip = tree.path(zipName);
    const ArchivePreviewCatalog catalog = archivetest::writeArchiveFile(plan, zip);
    return {zip, catalog.manifest};
}

inline PlannedArchiveSource extraFile(const ArchiveTestTree& tree, const QString& archivePath,
                                      const QByteArray& content) {
    PlannedArchiveSource source;
    source.archivePath = archivePath;
    source.sourceURL = tree.file(QStringLiteral("extra/") + archivePath, content);
    source.size = content.size();
    return source;
}

inline ArchiveItem itemOf(const QString& path, bool isDirectory, qint64 size = 0) {
    ArchiveItem item;
    item.id = item.path = path;
    item.name = path.section(u'/', -1);
    if (path.contains(u'/')) item.parentPath = path.section(u'/', 0, -2);
    item.isDirectory = isDirectory;
    item.size = size;
    return item;
}

inline ArchiveItem itemOf(const ArchiveManifest& manifest, const QString& path) {
    for (const ArchiveEntryManifest& entry : manifest.entries) {
        if (entry.path == path) return itemOf(path, entry.isDirectory, entry.size);
    }
    ADD_FAILURE() << "not in the manifest: " << path.toStdString();
    return {};
}

// Every path below `folder`, relative and sorted, folders marked with a trailing "/".
inline QStringList treeOf(const QString& folder) {
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        paths.append(QDir(folder).relativeFilePath(path) +
                     (it.fileInfo().isDir() && !it.fileInfo().isSymLink() ? "/" : ""));
    }
    paths.sort();
    return paths;
}

// Names in the temporary root that start with `prefix`.
inline QStringList temporaryItems(const QString& prefix) {
    const QDir root(FileService::temporaryRoot());
    return root.entryList({prefix + QStringLiteral("-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

inline VaultAccessContext contextFor(const QByteArray& password, std::optional<QString> keyfile = std::nullopt) {
    return VaultAccessContext{QStringLiteral("/vaults/K.nv"), std::move(keyfile), SecureBytes::copyOf(password)};
}

// A volume of a few items, a hidden volume of others, and the fake that decrypts them.
class ReadingFixture : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        tree.file("stage/Docs/a.txt", "Merhaba Dünya\n");
        tree.file("stage/Docs/sub/b.txt", "bee");
        tree.folder("stage/Docs/empty");
        tree.file("stage/top.txt", "top of the main volume");
        main = pack(tree, {"stage/Docs", "stage/top.txt"}, "main.zip");
        tree.file("hidden/top.txt", "top of the hidden volume");
        hidden = pack(tree, {"hidden/top.txt"}, "hidden.zip", QString());
        decryptor.mainZip = main.zip;
        decryptor.hiddenZip = hidden.zip;
    }
    QString out(const QString& name) const { return tree.path(QStringLiteral("out/") + name); }

    ArchiveTestTree tree;
    PackedVolume main;
    PackedVolume hidden;
    FakeVolumeDecryptor decryptor;
};

}  // namespace nuvra::readingtest
