/*
 * Exports a vault to a folder from its archive, from an earlier extraction folder or from both,
 * and compares the result with the manifest. The manifest decides what is written: additional
 * files in a source are left out, and missing or altered ones make the export fail. The fixture
 * supplies a packed volume with its manifest, and the tests damage one side, source or manifest,
 * to see what reaches the destination. The last test covers the removal of internal files from a
 * folder.
 */
#include <gtest/gtest.h>

#include "FileService/Planning/VaultSidecarNames.h"
#include "FileService/Zip/ZIPArchiveIndexCacheStore.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "Vault/Reading/VaultExtraction.h"
#include "DecryptedVolumeSupport.h"

namespace nuvra {
namespace {

using namespace readingtest;

// Folders end in a slash, and the empty one is listed too, so an export that creates only the
// parents of files would not match.
const QStringList kVaultTree{"Docs/", "Docs/a.txt", "Docs/empty/", "Docs/sub/", "Docs/sub/b.txt", "top.txt"};

class VaultExtractionTest : public ReadingFixture {
protected:
    // The whole archive as an earlier extraction would have left it, the documents included.
    QString fullExtractionFolder() {
        const QString folder = tree.path("extracted");
        FileService::extractEntries(ZIPArchiveIndexCacheStore::shared().index(main.zip).entries, main.zip, folder, {},
                                    VaultSidecarNames::all());
        return folder;
    }
};

TEST_F(VaultExtractionTest, FromTheArchiveWritesExactlyTheManifestsItems) {
    // Finder leftovers in the archive (as a vault made elsewhere may hold) are not the user's items.
    const PackedVolume withLeftovers =
        pack(tree, {"stage/Docs", "stage/top.txt"}, "leftovers.zip", QStringLiteral("notlar"),
             {extraFile(tree, "__MACOSX/._top.txt", "resource fork"), extraFile(tree, ".DS_Store", "finder"),
              extraFile(tree, "Docs/.DS_Store", "finder")});
    const ZIPArchiveIndex index = ZIPArchiveIndexCacheStore::shared().index(withLeftovers.zip);
    // Without these two checks the test would pass just as well on an archive that never held the
    // leftovers.
    ASSERT_NE(index.entry("__MACOSX/._top.txt"), nullptr);
    ASSERT_NE(index.entry("Docs/.DS_Store"), nullptr);
    ArchiveManifest manifest = withLeftovers.manifest;
    // Only the manifest loses the leftovers; the ZIP still holds them, so the export has to choose
    // by the manifest.
    std::erase_if(manifest.entries,
                  [](const ArchiveEntryManifest& e) { return FileService::isIgnoredArchivePath(e.path); });

    const QString destination = out("Kasa");
    VaultExtraction::extractAll(withLeftovers.zip, std::nullopt, destination, manifest);
    // Neither the documents nor the notes nor the leftovers ever reach the user's folder.
    EXPECT_EQ(treeOf(destination), kVaultTree);
    EXPECT_EQ(readAll(destination + "/Docs/a.txt"), "Merhaba Dünya\n");
    // Only the owner may enter the folder that holds the decrypted files.
    EXPECT_EQ(TemporaryBaseFixture::modeOf(destination), 0700u);
}

TEST_F(VaultExtractionTest, FromACompleteExtractionFolderCopiesOnlyTheManifestsItems) {
    const QString folder = fullExtractionFolder();
    // The documents must be in the source, or their absence from the destination would prove
    // nothing.
    ASSERT_TRUE(exists(folder + "/.nvmanifest.json"));
    const QString destination = out("Kasa");
    VaultExtraction::extractAll(std::nullopt, folder, destination, main.manifest);
    EXPECT_EQ(treeOf(destination), kVaultTree);
    EXPECT_EQ(readAll(destination + "/top.txt"), "top of the main volume");
}

TEST_F(VaultExtractionTest, APartlyFilledExtractionFolderIsNeverTakenForTheWholeVault) {
    // A file preview made only this much of the extraction folder.
    const QString folder = tree.path("partial");
    // One file of the tree is there; top.txt, Docs/sub/b.txt and the empty folder are missing.
    FileService::extractItem({"Docs/a.txt"}, main.zip, folder);

    const QString completed = out("with archive");
    // With the archive at hand the same partial folder does no harm: the export still yields the
    // whole tree.
    VaultExtraction::extractAll(main.zip, folder, completed, main.manifest);
    EXPECT_EQ(treeOf(completed), kVaultTree);

    const QString refused = out("without archive");
    try {
        VaultExtraction::extractAll(std::nullopt, folder, refused, main.manifest);
        FAIL() << "a partial folder was reported as a complete export";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.code(), ArchiveError::invalidArchiveState);
    }
    // Not even Docs/a.txt, which the folder did hold, may be copied before the refusal.
    EXPECT_TRUE(treeOf(refused).isEmpty());
}

TEST_F(VaultExtractionTest, AnAlteredFileInTheExtractionFolderNeverReachesTheDestination) {
    const QString folder = fullExtractionFolder();
    QFile file(folder + "/Docs/sub/b.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A comparison of sizes would accept this file, so the content itself has to be checked.
    file.write("bEe");  // same size, other content
    // Closing flushes the buffer; before that the export could still read other bytes from the
    // disk.
    file.close();
    const QString destination = out("Kasa");
    EXPECT_THROW(VaultExtraction::extractAll(std::nullopt, folder, destination, main.manifest), ArchiveError);
    EXPECT_FALSE(exists(destination + "/Docs/sub/b.txt"));
    // No half-written file may stay under a temporary name either.
    EXPECT_FALSE(treeOf(destination).join(' ').contains("partial"));
}

TEST_F(VaultExtractionTest, AnArchiveThatDiffersFromTheManifestWritesNothing) {
    ArchiveManifest manifest = main.manifest;
    for (ArchiveEntryManifest& entry : manifest.entries) {
        // Only top.txt stops matching, yet the destination must stay empty: the entries that do
        // match are not written either.
        if (entry.path == "top.txt") entry.hash = QString(64, u'0');
    }
    const QString destination = out("Kasa");
    EXPECT_THROW(VaultExtraction::extractAll(main.zip, std::nullopt, destination, manifest), ArchiveError);
    EXPECT_TRUE(treeOf(destination).isEmpty());
}

TEST_F(VaultExtractionTest, WithNeitherSourceTheEmptyDestinationIsCreatedAndTheCallFails) {
    const QString destination = out("Kasa");
    try {
        VaultExtraction::extractAll(std::nullopt, std::nullopt, destination, main.manifest);
        // Returns from the test at once, so a call that does not throw cannot go on to the checks
        // below.
        FAIL();
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.code(), ArchiveError::invalidArchiveState);
    }
    EXPECT_TRUE(QFileInfo(destination).isDir());
    EXPECT_TRUE(treeOf(destination).isEmpty());
}

TEST_F(VaultExtractionTest, RemoveInternalArtifactsTouchesOnlyTheFiveNamesAtTheTop) {
    const QString folder = tree.path("artifacts");
    // The last name lies two levels down, so its whole top folder has to go, not just a file.
    for (const char* name : {".nv_secure_notes.txt", ".nvmeta.json", ".nvmanifest.json", ".DS_Store", "__MACOSX/x/y"}) {
        tree.file(QStringLiteral("artifacts/") + name, "x");
    }
    tree.file("artifacts/keep/.DS_Store", "deeper");
    tree.file("artifacts/keep.txt", "user");
    // The link points at a file that stays; both the link and its target must survive.
    tree.symlink("artifacts/link", tree.path("artifacts/keep.txt"));
    ArchiveBackgroundWorker::removeInternalArtifacts(folder);
    // The .DS_Store inside keep stays, since only names at the top are internal.
    EXPECT_EQ(treeOf(folder), (QStringList{"keep.txt", "keep/", "keep/.DS_Store", "link"}));
    // Nothing to remove is not a failure.
    ArchiveBackgroundWorker::removeInternalArtifacts(folder);
    EXPECT_EQ(treeOf(folder).size(), 4);
}

}  // namespace
}  // namespace nuvra
