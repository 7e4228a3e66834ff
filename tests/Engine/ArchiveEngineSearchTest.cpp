// Browsing an opened vault through the engine: the filter's background path and its revision rule,
// content search from the index and the worker, and late results of a closed or replaced vault.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <future>

#include "Core/ComputePool.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "support/CreationControllerTestPeer.h"
#include "Engine/OpeningFixture.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::OpeningFixture;

class ArchiveEngineSearchTest : public OpeningFixture {
protected:
    // A vault of one folder "notlar" with the given files.
    QString vaultOf(const QString& name, const QList<std::pair<QString, QByteArray>>& files) {
        return pack(request(name, {stage(name, files)}));
    }

    // Holds the search worker until the returned promise is set: what the engine queues meanwhile waits.
    std::promise<void> holdSearchWorker(ArchiveEngine& engine) {
        std::promise<void> gate;
        std::shared_future<void> opened = gate.get_future().share();
        engine.workers().search().run(CancellationToken(), [opened] {
            opened.wait();
            return true;
        });
        return gate;
    }

    static QList<ArchiveItem> flatItems(int count) {
        QList<ArchiveItem> items;
        for (int i = 0; i < count; ++i) {
            ArchiveItem item;
            item.path = item.id = item.name = QStringLiteral("dosya-%1.txt").arg(i);
            items << item;
        }
        return items;
    }
};

// Fault: the apply step used to write the new vault's access context only after its content search had
// started, so opening B while A was open decrypted A and adopted A's plaintext as B's working archive.
TEST_F(ArchiveEngineSearchTest, OpeningBWithAContentQuerySearchesBNotA) {
    ArchiveEngine& engine = makeEngine();
    const QString a = vaultOf(QStringLiteral("A.nv"), {{QStringLiteral("ortak.txt"), "aslan burada"}});
    const QString b = vaultOf(QStringLiteral("B.nv"), {{QStringLiteral("ortak.txt"), "zürafa burada"}});
    engine.openVault().search().setPreviewSearchScope(PreviewSearchScope::content);
    engine.openVault().search().updateSearchText(QStringLiteral("zürafa"));
    open(engine, a, QStringLiteral("ana şifre"));
    settle(engine);
    EXPECT_TRUE(engine.openVault().search().contentSearchMatches().isEmpty());
    ASSERT_TRUE(engine.openVault().activeDecryptedArchiveURL());  // A's search decrypted A
    const QString aArchive = *engine.openVault().activeDecryptedArchiveURL();

    open(engine, b, QStringLiteral("ana şifre"));
    settle(engine);
    EXPECT_FALSE(QFileInfo::exists(aArchive));
    ASSERT_TRUE(engine.openVault().search().contentSearchMatches().contains(QStringLiteral("B.nv/ortak.txt")))
        << engine.openVault().search().contentSearchMatches().keys().join(',').toStdString();
    EXPECT_EQ(engine.openVault().search().contentSearchMatches().value(QStringLiteral("B.nv/ortak.txt")),
              "zürafa burada");
    ASSERT_TRUE(engine.openVault().search().activeTextIndexSnapshot());
    EXPECT_EQ(engine.openVault().search().activeTextIndexSnapshot()->archivePath, b);
    EXPECT_EQ(engine.openVault().search().activeTextIndexSnapshot()->entries.front().displayText, "zürafa burada");
    EXPECT_EQ(namesOf(engine.openVault().filteredPreviewItems()), QStringList());  // the match is inside the folder
    engine.openVault().showFolder(QStringLiteral("B.nv"));
    EXPECT_EQ(namesOf(engine.openVault().filteredPreviewItems()), QStringList({"ortak.txt"}));
    engine.closing().lockVault();
}

// A search result for A that arrives after B was opened is never adopted: its decryption is removed.
TEST_F(ArchiveEngineSearchTest, LateSearchAndIndexOfAReplacedVaultAreDroppedAndRemoved) {
    ArchiveEngine& engine = makeEngine();
    const QStringList initial = temporaryItems();
    const QString a = vaultOf(QStringLiteral("A.nv"), {{QStringLiteral("a.txt"), "aslan"}});
    const QString b = vaultOf(QStringLiteral("B.nv"), {{QStringLiteral("b.txt"), "zürafa"}});
    engine.openVault().search().setPreviewSearchScope(PreviewSearchScope::everything);
    open(engine, a, QStringLiteral("ana şifre"));
    settle(engine);

    std::promise<void> gate = holdSearchWorker(engine);
    engine.openVault().search().updateSearchText(QStringLiteral("aslan"));  // queued behind the gate: will decrypt A
    ASSERT_TRUE(engine.openVault().search().isContentSearchRunning());
    open(engine, b, QStringLiteral("ana şifre"));  // meanwhile B replaces A
    gate.set_value();
    settle(engine);
    // Whatever A's search made is gone; B's own search decrypted B.
    ASSERT_TRUE(engine.openVault().activeDecryptedArchiveURL());
    EXPECT_EQ(engine.openVault().activeArchiveURL(), std::optional<QString>(b));
    ASSERT_TRUE(engine.openVault().search().activeTextIndexSnapshot());
    EXPECT_EQ(engine.openVault().search().activeTextIndexSnapshot()->archivePath, b);
    for (const ArchiveTextIndexEntry& entry : engine.openVault().search().activeTextIndexSnapshot()->entries)
        EXPECT_NE(entry.displayText, "aslan");
    drainGeneralWorker(engine);                              // where A's late decryption is removed
    EXPECT_EQ(temporaryItems().size(), initial.size() + 1);  // B's working archive only
    engine.closing().lockVault();
    drainGeneralWorker(engine);
    EXPECT_EQ(temporaryItems(), initial);
}

TEST_F(ArchiveEngineSearchTest, ClosingDuringAnIndexBuildDropsTheLateIndex) {
    ArchiveEngine& engine = makeEngine();
    const QString a = withoutCatalog(vaultOf(QStringLiteral("A.nv"), {{QStringLiteral("a.txt"), "aslan"}}));
    std::promise<void> gate = holdSearchWorker(engine);
    open(engine, a, QStringLiteral("ana şifre"));  // the decryption road: its index build waits at the gate
    ASSERT_TRUE(engine.openVault().search().isTextIndexBuilding());
    engine.closing().lockVault();
    EXPECT_FALSE(engine.openVault().search().isTextIndexBuilding());
    gate.set_value();
    // A new opening's index is the next thing the worker publishes; the closed vault's never comes.
    const QString b = withoutCatalog(vaultOf(QStringLiteral("B.nv"), {{QStringLiteral("b.txt"), "zürafa"}}));
    open(engine, b, QStringLiteral("ana şifre"));
    settle(engine);
    ASSERT_TRUE(engine.openVault().search().activeTextIndexSnapshot());
    EXPECT_EQ(engine.openVault().search().activeTextIndexSnapshot()->archivePath, b);
    ASSERT_EQ(engine.openVault().search().activeTextIndexSnapshot()->entries.size(), 1u);
    EXPECT_EQ(engine.openVault().search().activeTextIndexSnapshot()->entries.front().displayText, "zürafa");
}

TEST_F(ArchiveEngineSearchTest, AWordOnlyInAFileBeyondTheIndexIsFoundByTheWorker) {
    ArchiveEngine& engine = makeEngine();
    QByteArray large(2 * 1'048'576, 'x');
    large.replace(1'500'000, 7, "gizemli");
    const QString vault = vaultOf(QStringLiteral("K.nv"), {{QStringLiteral("küçük.txt"), "küçük metin içinde gizemli"},
                                                           {QStringLiteral("büyük.txt"), large}});
    engine.openVault().search().setPreviewSearchScope(PreviewSearchScope::content);
    open(engine, vault, QStringLiteral("ana şifre"));
    settle(engine);
    engine.openVault().search().updateSearchText(QStringLiteral("gizemli"));
    ASSERT_TRUE(engine.openVault().search().isContentSearchRunning());  // the large file needs the worker
    settle(engine);
    const TextMap matches = engine.openVault().search().contentSearchMatches();
    EXPECT_TRUE(matches.contains(QStringLiteral("K.nv/büyük.txt")));
    EXPECT_EQ(matches.value(QStringLiteral("K.nv/küçük.txt")), "küçük metin içinde gizemli");
    ArchiveItem small;
    small.path = QStringLiteral("K.nv/küçük.txt");
    EXPECT_EQ(engine.openVault().search().searchSnippet(small), std::optional<QString>("küçük metin içinde gizemli"));
}

TEST_F(ArchiveEngineSearchTest, AllTextInTheIndexAnswersWithoutTheWorker) {
    ArchiveEngine& engine = makeEngine();
    const QString vault = vaultOf(QStringLiteral("K.nv"), {{QStringLiteral("a.md"), "bir\niki aranan üç"}});
    engine.openVault().search().setPreviewSearchScope(PreviewSearchScope::content);
    engine.openVault().search().updateSearchText(QStringLiteral("x"));  // a first search decrypts and builds the index
    open(engine, vault, QStringLiteral("ana şifre"));
    settle(engine);
    ASSERT_TRUE(engine.openVault().search().activeTextIndexSnapshot());
    QSignalSpy running(&engine.openVault().search(), &SearchController::isContentSearchRunningChanged);
    engine.openVault().search().updateSearchText(QStringLiteral("ARANAN"));
    EXPECT_EQ(running.count(), 0);
    EXPECT_EQ(engine.openVault().search().contentSearchMatches().value(QStringLiteral("K.nv/a.md")),
              "bir iki aranan üç");
}

// An index too large to search within a frame is searched on a helper thread; its answer is published
// only while its search is still the current one of the open vault.
TEST_F(ArchiveEngineSearchTest, ALargeIndexIsSearchedOffTheGuiThreadUnderTheSameRules) {
    ArchiveEngine& engine = makeEngine();
    const QString vault = vaultOf(QStringLiteral("K.nv"), {{QStringLiteral("a.txt"), "küçük"}});
    open(engine, vault, QStringLiteral("ana şifre"));
    settle(engine);
    ArchiveTextIndexSnapshot snapshot;
    snapshot.archivePath = vault;
    const QString text = QString(QStringLiteral("kelime ")).repeated(800'000) + QStringLiteral("ÖZEL iğne son");
    snapshot.entries = {{QStringLiteral("K.nv/a.txt"), text, false}};
    ASSERT_GT(text.size(), TextIndexSearch::inlineSearchCharacters);
    engine.openVault().search().applyTextIndexSnapshot(snapshot, vault);
    engine.openVault().search().setPreviewSearchScope(PreviewSearchScope::content);

    QSignalSpy matches(&engine.openVault().search(), &SearchController::contentSearchMatchesChanged);
    engine.openVault().search().updateSearchText(QStringLiteral("özel iĞNE"));
    EXPECT_TRUE(engine.openVault().search().contentSearchMatches().isEmpty());  // not answered on the GUI thread
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.openVault().search().contentSearchMatches().isEmpty(); }, 60'000));
    EXPECT_TRUE(engine.openVault()
                    .search()
                    .contentSearchMatches()
                    .value(QStringLiteral("K.nv/a.txt"))
                    .endsWith("ÖZEL iğne son"));
    EXPECT_FALSE(engine.openVault().search().isContentSearchRunning());

    // Closing while the helper thread searches: its answer never arrives.
    engine.openVault().search().updateSearchText(QStringLiteral("kelime"));
    engine.closing().lockVault();
    matches.clear();
    ASSERT_TRUE(ComputePool::shared().waitForIdle(std::chrono::seconds(10)));
    QCoreApplication::processEvents();  // the helper's answer reaches the GUI thread
    QCoreApplication::processEvents();
    EXPECT_EQ(matches.count(), 0);
    EXPECT_TRUE(engine.openVault().search().contentSearchMatches().isEmpty());
}

TEST_F(ArchiveEngineSearchTest, LargeListsFilterInTheBackgroundAndOnlyTheLastRefreshPublishes) {
    ArchiveEngine& engine = makeEngine();
    OpenVaultControllerTestPeer::setIsPreviewMode(engine.openVault(), true);

    engine.openVault().setPreviewItems(flatItems(1499));
    engine.openVault().showFolder(std::nullopt);
    EXPECT_EQ(engine.openVault().filteredPreviewItems().size(), 1499);  // at once

    engine.openVault().setPreviewItems(flatItems(1500));
    QSignalSpy published(&engine.openVault(), &OpenVaultController::filteredPreviewItemsChanged);
    engine.openVault().search().updateSearchText(QStringLiteral("dosya-1"));
    engine.openVault().search().updateSearchText(QStringLiteral("dosya-14"));
    engine.openVault().search().updateSearchText(QStringLiteral("dosya-149."));
    EXPECT_EQ(published.count(), 0);
    ASSERT_TRUE(published.wait(60'000));
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(namesOf(engine.openVault().filteredPreviewItems()), QStringList({"dosya-149.txt"}));

    // Closing while a refresh waits: nothing computed for the closed vault is published. The next
    // background refresh (of the staged list) is the first thing to publish after the close.
    engine.openVault().search().updateSearchText(QString());
    engine.closing().lockVault();
    ASSERT_TRUE(engine.openVault().filteredPreviewItems().isEmpty());
    published.clear();
    QStringList staged;
    const QString stagedFile = QDir(folder()).filePath(QStringLiteral("staged.txt"));
    testing::writeFile(stagedFile, "x");
    for (int i = 0; i < 1500; ++i) staged << stagedFile;
    nuvra::testing::CreationControllerTestPeer::setStagingURLs(engine.creation(), staged);
    engine.openVault().showFolder(std::nullopt);
    ASSERT_TRUE(published.wait(60'000));
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(engine.openVault().filteredPreviewItems().size(), 1500);
    EXPECT_EQ(engine.openVault().filteredPreviewItems().first().name, "staged.txt");

    // A result computed for a revision that is no longer current is ignored.
    engine.openVault().applyFilteredItems({}, 0);
    EXPECT_EQ(engine.openVault().filteredPreviewItems().size(), 1500);
}

}  // namespace
}  // namespace nuvra
