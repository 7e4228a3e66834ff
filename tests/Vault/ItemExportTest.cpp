/*
 * Exports single files and folders of a packed volume into a destination folder and checks what is
 * then on disk: names, contents, permissions and leftovers. The fixture's helper looks the item up
 * in the current main volume and calls ItemExport with the shared destination and decryptor, so a
 * test varies where the content comes from: a ready ZIP, an extraction root, or a vault context
 * that has to be decrypted first. Exports within one test land in the same destination, so their
 * order decides the numbers in their names. The last test calls ExportOutput directly, for the
 * rule that a name is claimed by creating it.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "Core/FailedItem.h"
#include "Core/SystemError.h"

#include "Vault/Reading/ExportOutput.h"
#include "Vault/Reading/ItemExport.h"
#include "DecryptedVolumeSupport.h"

namespace nuvra {
namespace {

using namespace readingtest;

class ItemExportTest : public ReadingFixture {
protected:
    void SetUp() override {
        ReadingFixture::SetUp();
        destination = tree.folder("Masaüstü");
    }
    // The item comes from main.manifest, so a test that packs another volume must assign it to
    // main first. Without an archive a context is needed to decrypt one; with neither, the export
    // fails with invalidArchiveState.
    BackgroundItemExportResult exportItem(const QString& path, const std::optional<QString>& root, bool reuse,
                                          const std::optional<QString>& archive,
                                          const VaultAccessContext* context = nullptr) {
        return ItemExport::exportItem(itemOf(main.manifest, path), root, reuse, archive, context, false, destination,
                                      &decryptor);
    }
    // The same folder that tests fill beforehand as "Masaüstü/..." through the tree.
    QString destination;
};

TEST_F(ItemExportTest, AFileExportedIntoATakenNameGetsTheNextNumber) {
    tree.file("Masaüstü/top.txt", "the user's own file");
    const BackgroundItemExportResult second = exportItem("top.txt", std::nullopt, false, main.zip);
    const BackgroundItemExportResult third = exportItem("top.txt", std::nullopt, false, main.zip);
    // The number goes before the extension. The second export finds top.txt taken and gets 2; the
    // third finds both names taken and gets 3.
    EXPECT_EQ(second.outputURL, destination + "/top 2.txt");
    EXPECT_EQ(third.outputURL, destination + "/top 3.txt");
    // The ZIP was given, so nothing was decrypted and there is no copy to hand over.
    EXPECT_FALSE(second.materializedArchiveURL);
    EXPECT_EQ(readAll(destination + "/top.txt"), "the user's own file");
    EXPECT_EQ(readAll(third.outputURL), "top of the main volume");
    EXPECT_EQ(modeOf(third.outputURL), 0600u);
    EXPECT_TRUE(temporaryItems("item-export").isEmpty());
}

TEST_F(ItemExportTest, AFolderInTheExtractionRootIsReusedOnlyWhenAsked) {
    const QString root = tree.path("root");
    FileService::extractItem({"Docs"}, main.zip, root);
    // The archive has no such file, so its presence in an output tells that the folder was taken
    // from the root.
    tree.file("root/Docs/marker.txt", "only in the extraction root");

    // The root is passed here too, but without the reuse flag its marker must not appear. This
    // export takes the name "Docs", which is why the next one becomes "Docs 2".
    const BackgroundItemExportResult fresh = exportItem("Docs", root, false, main.zip);
    EXPECT_EQ(treeOf(fresh.outputURL), (QStringList{"a.txt", "empty/", "sub/", "sub/b.txt"}));
    const BackgroundItemExportResult reused = exportItem("Docs", root, true, main.zip);
    EXPECT_EQ(reused.outputURL, destination + "/Docs 2");
    EXPECT_EQ(treeOf(reused.outputURL), (QStringList{"a.txt", "empty/", "marker.txt", "sub/", "sub/b.txt"}));
    EXPECT_EQ(modeOf(reused.outputURL), 0700u);
}

TEST_F(ItemExportTest, AFolderExportedAfterOneOfItsFilesWasPreviewedComesOutWhole) {
    const QString root = tree.path("root");
    // Extracting one file leaves a "Docs" in the root that lacks "empty" and "sub". Its mere
    // existence therefore does not prove it complete.
    FileService::extractItem({"Docs/a.txt"}, main.zip, root);
    // Hidden items are the user's data; Finder leftovers are not.
    tree.file("root/Docs/.env", "TOKEN=1");
    tree.file("root/Docs/.DS_Store", "finder");
    const BackgroundItemExportResult result = exportItem("Docs", root, true, main.zip);
    // The result joins both sources: .env exists in the root alone, while "empty" and "sub/b.txt"
    // can come only from the archive.
    EXPECT_EQ(treeOf(result.outputURL), (QStringList{".env", "a.txt", "empty/", "sub/", "sub/b.txt"}));
    EXPECT_EQ(readAll(result.outputURL + "/sub/b.txt"), "bee");
}

TEST_F(ItemExportTest, LeftoversInTheArchiveNeverReachTheUsersFolder) {
    const PackedVolume withLeftovers =
        pack(tree, {"stage/Docs"}, "leftovers.zip", QString(), {extraFile(tree, "Docs/.DS_Store", "finder data")});
    // The helper reads the manifest from main, so the item and the ZIP passed below must belong to
    // the same volume.
    main = withLeftovers;
    const BackgroundItemExportResult result = exportItem("Docs", std::nullopt, false, withLeftovers.zip);
    EXPECT_EQ(treeOf(result.outputURL), (QStringList{"a.txt", "empty/", "sub/", "sub/b.txt"}));
}

TEST_F(ItemExportTest, AnExportWithAContextDecryptsAndHandsTheCopyOver) {
    const VaultAccessContext context = contextFor(decryptor.mainPassword);
    const BackgroundItemExportResult result = exportItem("Docs/sub", std::nullopt, false, std::nullopt, &context);
    // An assertion that ends the test, since the next line dereferences the optional.
    ASSERT_TRUE(result.materializedArchiveURL);
    // The decrypted copy outlives a successful export and its path goes to the caller; after a
    // failed one it must be gone.
    EXPECT_TRUE(QFileInfo::exists(*result.materializedArchiveURL));
    // The output is named after the last part of the item's path, so "Docs/sub" arrives as "sub"
    // with no "Docs" around it.
    EXPECT_EQ(result.outputURL, destination + "/sub");
    EXPECT_EQ(treeOf(result.outputURL), QStringList{"b.txt"});
    EXPECT_EQ(decryptor.mainCalls, 1);
}

// The decrypted copy lies in the temporary folder, which may be on a disk of its own: when that disk fills
// up, the failure names the temporary folder, not the destination the user chose.
TEST_F(ItemExportTest, ATemporaryFolderThatFillsUpIsNamed) {
    struct FullTemporaryDisk final : VolumeDecrypting {
        void decryptMainVolume(const QString&, const SecureBytes&, const std::optional<QString>&,
                               const QString& outputPath) override {
            // Part of the output is on disk before the error, as when a disk fills up in the
            // middle of a write.
            testsupport::writeFile(outputPath, "PK yarım");
            throw SystemError::fromErrno(ENOSPC, QStringLiteral("write"));
        }
        void decryptHiddenVolume(const QString&, const SecureBytes&, const QString&) override {
            throw SystemError::fromErrno(ENOSPC, QStringLiteral("write"));
        }
    } full;
    const VaultAccessContext context = contextFor(decryptor.mainPassword);
    try {
        // Called directly because the fixture's helper passes its own decryptor.
        ItemExport::exportItem(itemOf(main.manifest, "top.txt"), std::nullopt, false, std::nullopt, &context, false,
                               destination, &full);
        ADD_FAILURE() << "exported";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.code(), ENOSPC);
        EXPECT_EQ(failedItemPath(error), std::optional<QString>(rootPath()));
    }
    // Hidden entries are included in the filter, since a leftover with a leading dot would
    // otherwise go unnoticed.
    EXPECT_TRUE(QDir(destination).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(ItemExportTest, AFailedExportRemovesExactlyWhatItMade) {
    // The user already has "Docs"; the export makes "Docs 2" and fails inside it on a link.
    tree.file("Masaüstü/Docs/mine.txt", "the user's own");
    const QString root = tree.path("root");
    FileService::extractItem({"Docs"}, main.zip, root);
    // The link is planted in the root after extraction, so the reused folder is what makes this
    // export fail.
    tree.symlink("root/Docs/sub/link", "/etc/passwd");
    const VaultAccessContext context = contextFor(decryptor.mainPassword);
    try {
        exportItem("Docs", root, true, std::nullopt, &context);
        FAIL();
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.code(), ArchiveError::invalidArchiveEntry);
    }
    // "Docs 2" is gone and the user's "Docs" is untouched: cleanup goes by what the export
    // created, not by the name it asked for.
    EXPECT_EQ(treeOf(destination), (QStringList{"Docs/", "Docs/mine.txt"}));
    EXPECT_TRUE(temporaryItems("preview-materialized").isEmpty());
    EXPECT_TRUE(temporaryItems("item-export").isEmpty());

    // A wrong password or a missing item: nothing next to the destination, nothing in the root.
    const VaultAccessContext wrong = contextFor("yanlış");
    EXPECT_THROW(exportItem("top.txt", std::nullopt, false, std::nullopt, &wrong), ArchiveError);
    // The item is built by hand because the helper takes its items from the manifest, which does
    // not list this path.
    EXPECT_ANY_THROW(ItemExport::exportItem(itemOf("yok.txt", false), std::nullopt, false, std::nullopt, &context,
                                            false, destination, &decryptor));
    EXPECT_EQ(treeOf(destination), (QStringList{"Docs/", "Docs/mine.txt"}));
    EXPECT_TRUE(temporaryItems("preview-materialized").isEmpty());

    try {
        exportItem("top.txt", std::nullopt, false, std::nullopt);
        FAIL();
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.code(), ArchiveError::invalidArchiveState);
    }
}

TEST_F(ItemExportTest, AnOutputCountsAsOursOnlyAfterAnExclusiveCreate) {
    // A dangling link occupies its name; it is neither followed nor replaced.
    tree.symlink("Masaüstü/report.txt", tree.path("nowhere"));
    ExportOutput::Created file = ExportOutput::createExclusively(destination + "/report.txt", false);
    // QFileInfo::exists follows links and would report this name as free. The exclusive create
    // still finds it occupied and moves on to 2.
    EXPECT_EQ(file.path, destination + "/report 2.txt");
    EXPECT_TRUE(file.file.isOpen());
    // Had the link been followed, the create would have made its target.
    EXPECT_FALSE(QFileInfo::exists(tree.path("nowhere")));

    tree.folder("Masaüstü/Klasör");
    const ExportOutput::Created folder = ExportOutput::createExclusively(destination + "/Klasör", true);
    // Folders follow the same numbering as files, and an existing folder is not merged into.
    EXPECT_EQ(folder.path, destination + "/Klasör 2");
    EXPECT_EQ(modeOf(folder.path), 0700u);

    // A missing destination folder is the file system's error.
    EXPECT_ANY_THROW(ExportOutput::createExclusively(tree.path("yok/x.txt"), false));
}

}  // namespace
}  // namespace nuvra
