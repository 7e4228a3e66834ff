#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <functional>

#include "Engine/Creation/CreationController.h"
#include "Engine/EngineFixture.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Metadata/Isolation/ReadingChildPool.h"
#include "support/CreationControllerTestPeer.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra {
namespace {

class StagingTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        m_engine = &makeEngine();
        // Counts the items measured, from whichever thread measures them.
        engineHooks().setStagingSizeMeasure([this](const QString& path) {
            ++m_measured;
            return FileService::recursiveSize(path);
        });
    }

    QString file(const QString& name, qsizetype size) {
        const QString path = QDir(folder()).filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(size, 'x'));
        return path;
    }

    void waitForSizes() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_engine->creation().stagingSizeSummary().isCalculating; }, 60'000));
    }

    ArchiveEngine* m_engine = nullptr;
    std::atomic<int> m_measured{0};
};

// Staged files are soon audited and packed: the child that reads pictures and documents starts at once,
// not when the first of them is asked about.
TEST_F(StagingTest, StagingStartsTheChildThatReadsFilesAhead) {
    const std::shared_ptr<ReadingChildPool>& pool = ReadingChildPool::shared();
    // The pool is the process's own: a test that ran before in this program may have started the child.
    if (!pool->idleProcessIds().empty()) GTEST_SKIP() << "an earlier test of this program started the child";
    m_engine->creation().stageFinderServiceItems({file("report.pdf", 100)});
    EXPECT_TRUE(QTest::qWaitFor([&] { return pool->idleProcessIds().size() == 1; }, 30'000));
}

TEST_F(StagingTest, FiveQuickAdditionsAreSummedOnce) {
    QSignalSpy published(&m_engine->creation(), &CreationController::stagingSizeSummaryChanged);
    for (int i = 0; i < 5; ++i) {
        m_engine->creation().stageFinderServiceItems({file(QString("f%1").arg(i), 100 * (i + 1))});
        // The event loop turns between the additions, well inside the wait.
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_engine->creation().stagingSizeSummary().isCalculating);
    }
    waitForSizes();
    EXPECT_EQ(m_measured, 5);  // one walk over the five, after the last
    EXPECT_EQ(m_engine->creation().stagingSizeSummary().mainBytes, 1500);
    EXPECT_EQ(m_engine->creation().stagingSizeSummary().mainBytesByPath.size(), 5);
    QTest::qWait(200);
    EXPECT_EQ(m_measured, 5);
}

TEST_F(StagingTest, AnAdditionDuringAComputationWins) {
    const QString first = file("a", 10);
    const QString second = file("b", 20);
    // The first computation is held on its first item until the second addition has been made.
    std::atomic<bool> release{false};
    engineHooks().setStagingSizeMeasure([&](const QString& path) {
        ++m_measured;
        while (path == first && !release) QThread::msleep(1);
        return FileService::recursiveSize(path);
    });
    m_engine->creation().stageFinderServiceItems({first});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_measured == 1; }, 60'000));
    m_engine->creation().stageFinderServiceItems({second});
    release = true;
    waitForSizes();
    EXPECT_EQ(m_engine->creation().stagingSizeSummary().mainBytes, 30);
}

TEST_F(StagingTest, AnEmptyListPublishesAtOnceAndAFolderTwiceCountsTwice) {
    const QString folderPath = QDir(folder()).filePath("dir");
    file("dir/x", 7);
    file("dir/sub/y", 5);
    const StagingSizeSummary summary = CreationController::makeStagingSizeSummary(
        {folderPath, folderPath + "/"}, {}, CancellationToken(), &FileService::recursiveSize);
    EXPECT_EQ(summary.mainBytes, 24);
    EXPECT_EQ(summary.mainBytesByPath, (QMap<QString, qint64>{{folderPath, 12}}));
    EXPECT_FALSE(summary.isCalculating);

    m_engine->creation().refreshStagingSizeSummary();
    EXPECT_EQ(m_engine->creation().stagingSizeSummary(), StagingSizeSummary{});
    EXPECT_EQ(m_measured, 0);
}

// Handed over while a vault is packed: the cover keeps the packaging's title, the hand-over is a side note
// that goes with the packaging.
TEST_F(StagingTest, AHandOverDuringAPackagingLeavesItsTitleAlone) {
    OperationController& operations = m_engine->operations();
    operations.beginProcessing(QStringLiteral("Kasa hazırlanıyor..."), std::nullopt, 0.25);
    m_engine->creation().stageFinderServiceItems({file("1", 1)});
    EXPECT_EQ(operations.statusMessage(), "Kasa hazırlanıyor...");
    EXPECT_EQ(operations.sideNote(), std::optional<QString>("1 öğe dosya yöneticisinden eklendi."));
    operations.finishProcessing(QStringLiteral("Kasa oluşturuldu."));
    EXPECT_EQ(operations.sideNote(), std::nullopt);
}

TEST_F(StagingTest, TheFileManagersItemsAreStagedOnceAndSuggestOneVaultEach) {
    const QStringList three{file("1", 1), file("2", 1), file("3", 1)};
    m_engine->creation().stageFinderServiceItems(three);
    EXPECT_EQ(m_engine->creation().stagingURLs(), three);
    EXPECT_EQ(m_engine->creation().serviceSuggestedPackagingMode(), PackagingMode::batch);
    EXPECT_EQ(m_engine->operations().statusMessage(), "3 öğe dosya yöneticisinden eklendi.");

    // Already staged: nothing is added, and the count is still what was handed over.
    nuvra::testing::CreationControllerTestPeer::setServiceSuggestedPackagingMode(m_engine->creation(),
                                                                                 std::optional<PackagingMode>());
    m_engine->creation().stageFinderServiceItems(three.mid(0, 2));
    EXPECT_EQ(m_engine->creation().stagingURLs(), three);
    EXPECT_EQ(m_engine->operations().statusMessage(), "2 öğe dosya yöneticisinden eklendi.");
    EXPECT_EQ(m_engine->creation().serviceSuggestedPackagingMode(), PackagingMode::batch);

    // One item, or notes already written: no suggestion.
    nuvra::testing::CreationControllerTestPeer::setServiceSuggestedPackagingMode(m_engine->creation(),
                                                                                 std::optional<PackagingMode>());
    m_engine->creation().stageFinderServiceItems({file("4", 1)});
    EXPECT_FALSE(m_engine->creation().serviceSuggestedPackagingMode());
    nuvra::testing::CreationControllerTestPeer::setSecureNotes(m_engine->creation(), QString("not"));
    m_engine->creation().stageFinderServiceItems({file("5", 1), file("6", 1)});
    EXPECT_FALSE(m_engine->creation().serviceSuggestedPackagingMode());
}

TEST_F(StagingTest, StagedItemsAreTheBrowsersItemsWhileNoVaultIsOpen) {
    const QString folderPath = QDir(folder()).filePath("klasor");
    file("klasor/a", 50);
    const QString single = file("tek.txt", 9);
    m_engine->creation().stageFinderServiceItems({folderPath, single});

    const QList<ArchiveItem> items = m_engine->creation().makeStagedItems();
    EXPECT_EQ(m_engine->openVault().filteredPreviewItems().size(), 2);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].path, folderPath);
    EXPECT_EQ(items[0].name, "klasor");
    EXPECT_TRUE(items[0].isDirectory);
    EXPECT_EQ(items[0].size, 0);
    EXPECT_FALSE(items[0].parentPath);
    EXPECT_EQ(items[1].size, 9);
    EXPECT_TRUE(items[1].hash.isEmpty());

    m_engine->openVault().setPreviewItems({});
    OpenVaultControllerTestPeer::setIsPreviewMode(m_engine->openVault(), true);
    m_engine->openVault().refreshFilteredItems();
    EXPECT_TRUE(m_engine->openVault().filteredPreviewItems().isEmpty());
}

// A packaging job's replay puts back exactly what the job began with, whatever was chosen since: both
// lists (sizes summed again), the notes, the compression, and the carrier picture, none included. The key
// file travels with the replay's request.
TEST_F(StagingTest, RestoringAPackagingJobsInputsReplacesEveryChoice) {
    struct Row {
        const char* name;
        std::optional<QString> carrierImage;
    };
    const Row rows[] = {
        {"with a picture", file("resim.png", 5)},
        {"without one", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CreationController& creation = m_engine->creation();
        creation.stageFinderServiceItems({file("onceki.txt", 1)});
        creation.chooseCarrierImage(QString("/eski/resim.png"));
        creation.editSecureNotes("eski not");
        creation.chooseCompressionLevel(CompressionLevel::fast);

        const QStringList roots{file("a.txt", 10), file("b.txt", 20)};
        const QStringList hidden{file("gizli.txt", 7)};
        creation.restorePackagingInputs(roots, hidden, "iş notu", CompressionLevel::max, row.carrierImage);

        EXPECT_EQ(creation.stagingURLs(), roots);
        EXPECT_EQ(creation.hiddenStagingURLs(), hidden);
        EXPECT_EQ(creation.secureNotes(), "iş notu");
        EXPECT_EQ(creation.compressionLevel(), CompressionLevel::max);
        EXPECT_EQ(creation.carrierImageURL(), row.carrierImage);
        EXPECT_EQ(creation.makeStagedItems().size(), 2);
        waitForSizes();
        EXPECT_EQ(creation.stagingSizeSummary().mainBytes, 30);
        EXPECT_EQ(creation.stagingSizeSummary().hiddenBytes, 7);
    }
}

// What packing would refuse is refused when it is handed over, each item named with its reason; the rest
// are staged. Nothing of the check runs on the GUI thread's time.
TEST_F(StagingTest, AHandOverStagesOnlyWhatPackingWouldAccept) {
    const QString good = file("iyi.txt", 3);
    const QString folderPath = QDir(folder()).filePath("klasor");
    file("klasor/a", 5);
    const QString missing = QDir(folder()).filePath("yok.txt");
    const QString fifo = QDir(folder()).filePath("boru");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = QDir(folder()).filePath("bag");
    ASSERT_TRUE(QFile::link(good, link));
    const QString locked = QDir(folder()).filePath("kilitli");
    ASSERT_TRUE(QDir().mkpath(locked));
    ::chmod(QFile::encodeName(locked).constData(), 0);
    // The super-user reads any folder: the unreadable case only means something for a user.
    const bool lockedIsRefused = ::geteuid() != 0;

    QStringList refused{missing, fifo, QStringLiteral("/dev/null"), link};
    if (lockedIsRefused) refused.append(locked);
    m_engine->creation().stageHandedOverItems(
        QStringList{good, missing, fifo, QStringLiteral("/dev/null"), folderPath, link, locked});
    EXPECT_TRUE(m_engine->creation().stagingURLs().isEmpty());  // checked off the GUI thread first
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_engine->operations().appAlert().has_value(); }, 60'000));

    QStringList expected{good, folderPath};
    if (!lockedIsRefused) expected.append(locked);
    EXPECT_EQ(m_engine->creation().stagingURLs(), expected);
    const QString message = m_engine->operations().appAlert()->message;
    for (const QString& path : refused) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(message.contains(path));
    }
    EXPECT_FALSE(message.contains(good));
    EXPECT_FALSE(message.contains(QStringLiteral("şifre"), Qt::CaseInsensitive));
    ::chmod(QFile::encodeName(locked).constData(), 0700);
}

TEST_F(StagingTest, AHandOverOfAcceptableItemsRaisesNoAlert) {
    const QStringList two{file("1", 1), file("2", 1)};
    m_engine->creation().stageHandedOverItems(two);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_engine->creation().stagingURLs() == two; }, 60'000));
    QTest::qWait(50);
    EXPECT_FALSE(m_engine->operations().appAlert());
    EXPECT_EQ(m_engine->creation().serviceSuggestedPackagingMode(), PackagingMode::batch);
}

// What the application put in its temporary root (a drag-out's copy, a preview) goes when the vault is
// locked: no road onto either staging list takes it, named as written or through a link, and each refusal
// names the item. The other items of the same request are staged.
TEST_F(StagingTest, NothingOfTheTemporaryRootIsEverStaged) {
    const QString root = FileService::temporaryRoot();
    const QString copy = QDir(root).filePath("preview-item-test/kopya.txt");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
    // The root is the program's: the other tests expect it empty.
    const auto cleanUp = qScopeGuard([&] { QDir(QFileInfo(copy).absolutePath()).removeRecursively(); });
    QFile(copy).open(QIODevice::WriteOnly);
    const QString link = QDir(folder()).filePath("gecici");
    ASSERT_TRUE(QFile::link(root, link));
    const QString throughLink = link + "/preview-item-test/kopya.txt";
    const QString good = file("iyi.txt", 3);
    const QStringList refused{copy, root, throughLink};

    CreationController& creation = m_engine->creation();
    struct Road {
        const char* name;
        std::function<void(const QStringList&)> stage;
        std::function<QStringList()> staged;
    };
    const auto main = [&] { return creation.stagingURLs(); };
    // One call a path: each refusal is its own alert, so the texts are gathered as they come.
    QString alerts;
    const auto gather = [&] {
        if (m_engine->operations().appAlert()) alerts += m_engine->operations().appAlert()->message + "\n\n";
        m_engine->operations().dismissAlert();
    };
    const QList<Road> roads{
        {"a drop", [&](const QStringList& paths) { creation.stageLocations(paths); }, main},
        {"one by one",
         [&](const QStringList& paths) {
             for (const QString& path : paths) {
                 creation.stageLocation(path);
                 gather();
             }
         },
         main},
        {"the sidebar",
         [&](const QStringList& paths) {
             for (const QString& path : paths) {
                 creation.addStagingItem(path);
                 gather();
             }
         },
         main},
        {"the hidden list", [&](const QStringList& paths) { creation.stageHiddenLocations(paths); },
         [&] { return creation.hiddenStagingURLs(); }},
        {"the file manager", [&](const QStringList& paths) { creation.stageFinderServiceItems(paths); }, main},
        {"a later launch", [&](const QStringList& paths) { creation.stageHandedOverItems(paths); }, main},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        creation.clearStaging();
        for (const QString& path : creation.hiddenStagingURLs()) creation.unstageHiddenLocation(path);
        m_engine->operations().dismissAlert();
        alerts.clear();
        road.stage(refused + QStringList{good});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !road.staged().isEmpty(); }, 60'000));
        EXPECT_EQ(road.staged(), QStringList{good});
        ASSERT_TRUE(!alerts.isEmpty() ||
                    QTest::qWaitFor([&] { return m_engine->operations().appAlert().has_value(); }, 60'000));
        gather();
        for (const QString& path : refused) EXPECT_TRUE(alerts.contains("Öğe: " + path + "\n")) << path.toStdString();
        EXPECT_FALSE(alerts.contains(good));
    }
}

}  // namespace
}  // namespace nuvra
