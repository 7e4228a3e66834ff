/*
 * Takes staged trees through planning, ZIP writing, verification, extraction and a last
 * comparison, in that order, as each step needs what the one before made. writeArchiveFile returns
 * a catalog whose manifest is the reference for both the archive check and the check of the
 * extracted tree. The vault's own sidecars (metadata, manifest and notes) lie in the same archive
 * as the user's files, so the later steps are told their names to keep the two apart. The trees
 * cover the file limit, names that clash with reserved ones, and a link that planning must refuse.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRandomGenerator>

#include "support/ArchiveTestTree.h"
#include "FileService/FileService.h"
#include "FileService/Zip/ZIPArchiveIndexCacheStore.h"
#include "Models/ArchiveError.h"

namespace nuvra {
namespace {

using namespace archivetest;

// A staged tree goes the whole way a vault's content goes: planned, streamed as the vault ZIP,
// verified against its manifest, extracted, checked as a tree and compared with the manifest.
TEST(VaultArchiveRoundTripTest, AFullSizeStagedTreeSurvivesTheWholeRoad) {
    ArchiveTestTree tree;
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator random(2026);
    // The size is a multiple of 4, so filling it as 75000 quint32 values leaves no byte unset.
    QByteArray noise(300000, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);

    // Assorted items: nested and empty folders, empty files, Unicode and Turkish names, hidden items.
    tree.file("Belgeler/Şirket/İstanbul raporu.txt", "Çalışma özeti: ğüşıöç ĞÜŞİÖÇ\n");
    tree.file("Belgeler/Şirket/boş.txt", "");
    tree.folder("Belgeler/Boş klasör");
    tree.file("Belgeler/日本語/ファイル.bin", noise);
    tree.file("Belgeler/emoji 🎉.md", "# party");
    tree.file("Belgeler/.gizli", "hidden: packed like any file");
    tree.file("Belgeler/.git/config", "[core]\n");
    tree.file("Belgeler/a\\b.txt", "backslash in a Linux name");
    // An n followed by a combining tilde, written as UTF-8 bytes so that an editor cannot join
    // them into one character.
    const QString lone = tree.file(QString::fromUtf8("n\xcc\x83o.txt"), "decomposed name");
    // Has to match the number of files made above, folders not counted. With one more file and
    // this number unchanged, the total would pass the limit.
    const qint64 assortedFiles = 8;

    // The generated part fills the volume to the last file that planning allows.
    const qint64 generated = FileService::kMaximumFileCount - assortedFiles;
    // Puts 500 files in each folder: file 1234 becomes Generated/d2/f1234.txt and holds 9772046.
    for (qint64 i = 0; i < generated; ++i) {
        tree.file(QStringLiteral("Generated/d%1/f%2.txt").arg(i / 500).arg(i), QByteArray::number(i * 7919));
    }

    ArchivePlanRequest request;
    request.roots = {tree.path("Belgeler"), lone, tree.path("Generated")};
    request.notes = QStringLiteral("Kasa notları ✓");
    request.compression = CompressionLevel::fast;
    FileService service;
    const PreparedArchivePlan plan = service.prepareArchivePlan(request, FileService::Volume::main, "Kasa.nv");
    // Exactly at the limit, so the limit itself is still allowed.
    EXPECT_EQ(plan.fileCount, FileService::kMaximumFileCount);
    EXPECT_TRUE(plan.temporaryArtifacts.isEmpty());

    const QString zip = tree.path("vault.zip");
    const ArchivePreviewCatalog catalog = writeArchiveFile(plan, zip);
    EXPECT_EQ(catalog.secureNotes, request.notes);
    EXPECT_EQ(catalog.metadata.fileCount, FileService::kMaximumFileCount);
    qint64 manifestFiles = 0;
    qint64 manifestBytes = 0;
    for (const ArchiveEntryManifest& entry : catalog.manifest.entries) {
        // The manifest lists folders too, while the plan's figures cover files only.
        if (entry.isDirectory) continue;
        ++manifestFiles;
        manifestBytes += entry.size;
    }
    EXPECT_EQ(manifestFiles, FileService::kMaximumFileCount);
    EXPECT_EQ(manifestBytes, plan.totalSize);
    // For a path that is missing it records a failure and returns an empty entry, so the checks
    // after it still run.
    const auto listed = [&](const QString& path) {
        for (const ArchiveEntryManifest& entry : catalog.manifest.entries) {
            if (entry.path == path) return entry;
        }
        ADD_FAILURE() << "not listed: " << path.toStdString();
        return ArchiveEntryManifest{};
    };
    EXPECT_EQ(listed("Belgeler/日本語/ファイル.bin").hash,
              QString::fromLatin1(QCryptographicHash::hash(noise, QCryptographicHash::Sha256).toHex()));
    // The backslash becomes an underscore in the archive path; the 25 bytes are the length of the
    // file's text.
    EXPECT_EQ(listed("Belgeler/a_b.txt").size, 25);
    EXPECT_TRUE(listed("Belgeler/Boş klasör").isDirectory);

    const VerifiedArchiveFigures figures =
        FileService::verifyArchive(zip, catalog.manifest, metadataName(), manifestName(), notesName());
    // The sidecars are left out of these figures, which is why they equal the plan's.
    EXPECT_EQ(figures, (VerifiedArchiveFigures{FileService::kMaximumFileCount, plan.totalSize}));

    const QString destination = tree.path("extracted");
    FileService::extractEntries(ZIPArchiveIndexCacheStore::shared().index(zip).entries, zip, destination, {},
                                VaultSidecarNames::all());
    // The result is not looked at: the call passes by not throwing. With the sidecars set apart,
    // the tree is exactly at the file limit.
    FileService::directoryStatistics(destination, VaultSidecarNames::all());
    FileService::verifyExtraction(destination, catalog.manifest.entries, metadataName(), manifestName(), notesName());
    EXPECT_EQ(readAll(destination + "/Belgeler/Şirket/İstanbul raporu.txt"),
              QByteArray("Çalışma özeti: ğüşıöç ĞÜŞİÖÇ\n"));
    EXPECT_EQ(readAll(destination + "/" + notesName()), request.notes.toUtf8());
    EXPECT_EQ(readAll(destination + "/Belgeler/.gizli"), QByteArray("hidden: packed like any file"));
    EXPECT_EQ(readAll(destination + "/Belgeler/.git/config"), QByteArray("[core]\n"));

    // The sidecars are bounded apart: counted with the user's files, this vault would be refused.
    EXPECT_THROW(FileService::directoryStatistics(destination), ArchiveError);
}

TEST(VaultArchiveRoundTripTest, RootsNamedLikeReservedOrDroppedItemsStillVerifyAndExtract) {
    ArchiveTestTree tree;
    ArchivePlanRequest request;
    // Each root enters the archive under its last name alone, so these four all lie at the top
    // level, where they could clash with reserved names.
    request.roots = {tree.file("a/.DS_Store", "finder data of the user"), tree.folder("b/__MACOSX"),
                     tree.file("c/.nv_secure_notes.txt", "the user's own file"), tree.file("d/a\\b", "one file")};
    // Added after the folder was named as a root but before planning, so it is part of the plan.
    tree.file("b/__MACOSX/inside.txt", "inside");
    request.notes = QStringLiteral("gizli");
    const PreparedArchivePlan plan = FileService().prepareArchivePlan(request, FileService::Volume::main, "K.nv");
    const QString zip = tree.path("vault.zip");
    const ArchivePreviewCatalog catalog = writeArchiveFile(plan, zip);
    EXPECT_EQ(catalog.secureNotes, "gizli");

    // The terms are the lengths of the four texts, with inside.txt as the 6: 56 bytes in 4 files.
    EXPECT_EQ(FileService::verifyArchive(zip, catalog.manifest, metadataName(), manifestName(), notesName()),
              (VerifiedArchiveFigures{4, 23 + 6 + 19 + 8}));
    const QString destination = tree.path("extracted");
    FileService::extractEntries(ZIPArchiveIndexCacheStore::shared().index(zip).entries, zip, destination, {},
                                VaultSidecarNames::all());
    FileService::directoryStatistics(destination, VaultSidecarNames::all());
    FileService::verifyExtraction(destination, catalog.manifest.entries, metadataName(), manifestName(), notesName());
    // A clashing name gets " (2)", placed before an extension if there is one. A leading dot
    // starts no extension, so .DS_Store gets it at the end. A renamed folder keeps its contents.
    EXPECT_EQ(readAll(destination + "/.DS_Store (2)"), QByteArray("finder data of the user"));
    EXPECT_EQ(readAll(destination + "/__MACOSX (2)/inside.txt"), QByteArray("inside"));
    EXPECT_EQ(readAll(destination + "/.nv_secure_notes (2).txt"), QByteArray("the user's own file"));
    EXPECT_EQ(readAll(destination + "/a_b"), QByteArray("one file"));
    // The vault's notes keep their reserved name; the user's file of a similar name was the one to
    // give way.
    EXPECT_EQ(readAll(destination + "/" + notesName()), QByteArray("gizli"));
}

TEST(VaultArchiveRoundTripTest, AVisibleLinkInTheStagedTreeIsRefused) {
    ArchiveTestTree tree;
    tree.file("Belgeler/a.txt", "a");
    // The target is a regular file of the same tree, so the refusal is for the link as such, not
    // for where it leads.
    tree.symlink("Belgeler/link", tree.path("Belgeler/a.txt"));
    ArchivePlanRequest request;
    request.roots = {tree.path("Belgeler")};
    // Caught by hand because the error code is checked too, which EXPECT_THROW alone would not do.
    try {
        FileService().prepareArchivePlan(request, FileService::Volume::main, "Kasa.nv");
        ADD_FAILURE() << "planned";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.code(), ArchiveError::invalidArchiveState);
    }
}

}  // namespace
}  // namespace nuvra
