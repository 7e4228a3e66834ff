/*
 * Checks how ItemPreview turns one vault item into a file on disk, and what it reuses or removes
 * on the way. The tests expect the cheapest source to win: an item already in the given root is
 * returned as it is, then an archive passed in is extracted from, and only without one is the
 * volume decrypted with the context. Calls within a test share one remembered folder, so a later
 * preview can land beside an earlier one. The fixture's decryptor counts its calls, which shows
 * whether a decryption was avoided. The last tests take the same path through
 * ArchiveBackgroundWorker, which keeps its own extraction root.
 */
#include <gtest/gtest.h>

#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "Vault/Reading/ItemPreview.h"
#include "DecryptedVolumeSupport.h"

namespace nuvra {
namespace {

using namespace readingtest;

// GoogleTest builds a new fixture object for each test, so the remembered folder starts unset and
// carries over only between calls of the same test.
class ItemPreviewTest : public ReadingFixture {
protected:
    BackgroundPreviewItemResult preview(const QString& path, const std::optional<QString>& root,
                                        const std::optional<QString>& archive, const VaultAccessContext* context,
                                        bool hidden = false) {
        // The flag chooses the manifest the item is looked up in and is also passed on, so item
        // and volume agree. The parameter hides the fixture's member of the same name, hence
        // this->.
        return ItemPreview::preview(itemOf(hidden ? this->hidden.manifest : main.manifest, path), root, archive,
                                    context, hidden, remembered, &decryptor);
    }
    RememberedPreviewFolder remembered;
};

TEST_F(ItemPreviewTest, AFirstPreviewDecryptsOnceAndTheNextReusesArchiveAndFolder) {
    const VaultAccessContext context = contextFor(decryptor.mainPassword);
    // With neither a root nor an archive, the context is the only way to the content, so this call
    // has to decrypt.
    const BackgroundPreviewItemResult first = preview("top.txt", std::nullopt, std::nullopt, &context);
    ASSERT_TRUE(first.materializedArchiveURL);
    EXPECT_TRUE(QFileInfo(*first.materializedArchiveURL).fileName().startsWith("preview-materialized-"));
    EXPECT_TRUE(first.materializedArchiveURL->endsWith(".zip"));
    // The archive holds the volume's plaintext, so only its owner may read or write it.
    EXPECT_EQ(modeOf(*first.materializedArchiveURL), 0600u);
    EXPECT_TRUE(QFileInfo(first.extractionRoot).fileName().startsWith("preview-item-"));
    EXPECT_EQ(first.itemURL, first.extractionRoot + "/top.txt");
    EXPECT_EQ(readAll(first.itemURL), "top of the main volume");
    EXPECT_EQ(remembered.root, first.extractionRoot);

    // The archive from the first call comes back in, as a caller would do it. The count below
    // stays at 1, and the new item lands in the remembered folder.
    const BackgroundPreviewItemResult second =
        preview("Docs/sub/b.txt", std::nullopt, first.materializedArchiveURL, &context);
    EXPECT_EQ(decryptor.mainCalls, 1);
    EXPECT_EQ(second.extractionRoot, first.extractionRoot);
    // An archive is reported only by the call that created it; one the caller passed in is not
    // handed back.
    EXPECT_FALSE(second.materializedArchiveURL);
    EXPECT_EQ(readAll(second.itemURL), "bee");
}

TEST_F(ItemPreviewTest, AnItemAlreadyInTheGivenRootIsReturnedAtOnceAndTheRootRemembered) {
    const QString root = tree.path("root");
    // The text differs from the volume's own top.txt, so reading it back proves that nothing was
    // extracted over it.
    tree.file("root/top.txt", "as extracted before");
    // Without archive or context there is nothing to fall back on: the result can only come from
    // the root.
    const BackgroundPreviewItemResult result = preview("top.txt", root, std::nullopt, nullptr);
    EXPECT_EQ(result.itemURL, root + "/top.txt");
    EXPECT_EQ(result.extractionRoot, root);
    EXPECT_FALSE(result.materializedArchiveURL);
    EXPECT_EQ(readAll(result.itemURL), "as extracted before");
    EXPECT_EQ(remembered.root, root);
    EXPECT_EQ(decryptor.mainCalls, 0);
}

TEST_F(ItemPreviewTest, ARemovedRememberedFolderLeadsToANewOne) {
    const BackgroundPreviewItemResult first = preview("top.txt", std::nullopt, main.zip, nullptr);
    // The remembered folder still names this path, so the second preview has to notice that it is
    // gone from disk.
    FileService::securelyRemoveItem(first.extractionRoot);
    const BackgroundPreviewItemResult second = preview("top.txt", std::nullopt, main.zip, nullptr);
    EXPECT_NE(second.extractionRoot, first.extractionRoot);
    EXPECT_EQ(readAll(second.itemURL), "top of the main volume");
}

TEST_F(ItemPreviewTest, AFailedPreviewLeavesNothingBehindAndForgetsItsFolder) {
    const VaultAccessContext context = contextFor(decryptor.mainPassword);
    // The item is made from a bare path instead of being looked up in the manifest, so it can name
    // something the volume lacks. Decryption therefore succeeds, as the count of 1 shows, and the
    // failure comes afterwards, when both the archive and the folder already need removing.
    EXPECT_ANY_THROW(ItemPreview::preview(itemOf("nicht/da.txt", false), std::nullopt, std::nullopt, &context, false,
                                          remembered, &decryptor));
    EXPECT_EQ(decryptor.mainCalls, 1);
    EXPECT_TRUE(temporaryItems("preview-item").isEmpty());
    EXPECT_TRUE(temporaryItems("preview-materialized").isEmpty());
    EXPECT_FALSE(remembered.root);

    // A wrong password: the decryption's error, and its partial plaintext is gone.
    const VaultAccessContext wrong = contextFor("yanlış");
    EXPECT_THROW(preview("top.txt", std::nullopt, std::nullopt, &wrong), ArchiveError);
    EXPECT_TRUE(temporaryItems("preview-materialized").isEmpty());

    // No archive and no context.
    try {
        preview("top.txt", std::nullopt, std::nullopt, nullptr);
        FAIL();
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.code(), ArchiveError::invalidArchiveState);
    }
}

TEST_F(ItemPreviewTest, AFolderPreviewedAfterOneOfItsFilesComesOutWhole) {
    // This leaves a Docs folder on disk holding just a.txt. That the folder exists must not be
    // taken as proof that it is complete.
    const BackgroundPreviewItemResult file = preview("Docs/a.txt", std::nullopt, main.zip, nullptr);
    const BackgroundPreviewItemResult folder = preview("Docs", std::nullopt, main.zip, nullptr);
    EXPECT_EQ(folder.extractionRoot, file.extractionRoot);
    // The empty folder is listed too: extracting files alone would lose it.
    EXPECT_EQ(treeOf(folder.itemURL), (QStringList{"a.txt", "empty/", "sub/", "sub/b.txt"}));

    // The same when the caller passes the folder back as its extraction root, and what is there stays.
    const QString root = tree.path("root");
    tree.file("root/Docs/a.txt", "Merhaba Dünya\n");
    const BackgroundPreviewItemResult completed = preview("Docs", root, main.zip, nullptr);
    EXPECT_EQ(completed.itemURL, root + "/Docs");
    EXPECT_EQ(treeOf(completed.itemURL), (QStringList{"a.txt", "empty/", "sub/", "sub/b.txt"}));
    EXPECT_FALSE(completed.materializedArchiveURL);
}

TEST_F(ItemPreviewTest, TheRememberedFolderOfOneVaultIsNeverServedForAnother) {
    // Both volumes have a top.txt, so the path alone cannot tell whose file lies in the remembered
    // folder.
    const BackgroundPreviewItemResult first = preview("top.txt", std::nullopt, main.zip, nullptr);
    ASSERT_EQ(remembered.root, first.extractionRoot);
    // Another vault is open now: its item of the same path comes from its own archive.
    const BackgroundPreviewItemResult other = preview("top.txt", std::nullopt, hidden.zip, nullptr, true);
    EXPECT_NE(other.extractionRoot, first.extractionRoot);
    EXPECT_EQ(readAll(other.itemURL), "top of the hidden volume");

    // A folder set from outside is tied to no archive and is not filled on its own either.
    ArchiveBackgroundWorker::Configuration configuration;
    // This folder already contains the main volume's top.txt. Serving it for the hidden archive
    // would show the wrong vault's text.
    configuration.onDemandExtractionRoot = first.extractionRoot;
    ArchiveBackgroundWorker worker(std::move(configuration));
    const BackgroundPreviewItemResult third =
        worker.previewItem(itemOf("top.txt", false), std::nullopt, hidden.zip, nullptr, true);
    EXPECT_NE(third.extractionRoot, first.extractionRoot);
    EXPECT_EQ(readAll(third.itemURL), "top of the hidden volume");
}

TEST_F(ItemPreviewTest, TheHiddenVolumeIsDecryptedWithItsOwnPassword) {
    // The test writes no key file at this path, yet the hidden volume opens with its password.
    const VaultAccessContext context = contextFor(decryptor.hiddenPassword, tree.path("ignored.key"));
    const BackgroundPreviewItemResult result = preview("top.txt", std::nullopt, std::nullopt, &context, true);
    EXPECT_EQ(decryptor.hiddenCalls, 1);
    EXPECT_EQ(decryptor.mainCalls, 0);
    EXPECT_EQ(readAll(result.itemURL), "top of the hidden volume");
}

TEST_F(ItemPreviewTest, TheWorkerDecryptsThroughTheDecryptorItIsGiven) {
    const VaultAccessContext context = contextFor(decryptor.mainPassword);
    const ArchiveItem item = itemOf(main.manifest, "Docs/a.txt");
    // By default the worker decrypts the vault file itself, and the context names no real vault.
    EXPECT_ANY_THROW(ArchiveBackgroundWorker().previewItem(item, std::nullopt, std::nullopt, &context, false));
    ArchiveBackgroundWorker::Configuration configuration;
    // The decryptor belongs to the fixture, so the deleter does nothing; the default one would
    // delete a member. The fixture outlives the worker, which is local to the test.
    configuration.volumeDecryptor = std::shared_ptr<VolumeDecrypting>(&decryptor, [](VolumeDecrypting*) {});
    ArchiveBackgroundWorker worker(std::move(configuration));
    // Asking for the result before going on keeps the locals that the job captures by reference
    // alive while it runs.
    const BackgroundPreviewItemResult result =
        worker
            .run(CancellationToken{},
                 [&] { return worker.previewItem(item, std::nullopt, std::nullopt, &context, false); })
            .result();
    EXPECT_EQ(readAll(result.itemURL), "Merhaba Dünya\n");
    EXPECT_EQ(worker.onDemandExtractionRoot(), result.extractionRoot);
}

}  // namespace
}  // namespace nuvra
