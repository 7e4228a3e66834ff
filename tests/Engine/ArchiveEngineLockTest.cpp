// Locking the open vault: the window gets control back at once, and the vault's working files (a
// decrypted copy, an extraction folder) are still removed, on the general worker.

#include <QSignalSpy>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>

#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/OpeningFixture.h"
#include "Engine/RecordingWorkspace.h"
#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {
namespace {

class ArchiveEngineLockTest : public testing::OpeningFixture {
protected:
    static void await(QCoro::Task<>& task) { ASSERT_TRUE(QTest::qWaitFor([&] { return task.isReady(); }, 60'000)); }

    static ArchiveItem itemAt(ArchiveEngine& engine, const QString& path) {
        for (const ArchiveItem& item : engine.openVault().previewItems())
            if (item.path == path) return item;
        ADD_FAILURE() << path.toStdString();
        return {};
    }

    testing::RecordingWorkspace m_workspace;
};

TEST_F(ArchiveEngineLockTest, LockReturnsWhileTheWorkerStillHoldsTheWorkingFilesWhichItThenRemoves) {
    const QString source = stage(QStringLiteral("Belgeler"), {{"a.txt", "birinci dosya\n"},
                                                              {"b.bin", QByteArray(3 * 1'048'576, '\x5a')}});
    const QString vault = pack(request(QStringLiteral("Kasa.nv"), {source}));
    const QString destination = QDir(folder()).filePath(QStringLiteral("hedef"));
    ASSERT_TRUE(QDir().mkpath(destination));
    ArchiveEngine& engine = makeEngine();
    engine.workspace().use(&m_workspace);
    open(engine, vault, QStringLiteral("ana şifre"));
    ASSERT_TRUE(engine.openVault().isPreviewMode());
    const QStringList initial = temporaryItems();

    // An item export decrypts the vault into a working copy; opening an item fills the extraction folder.
    QCoro::Task<> exporting = engine.openVault().exportItem(itemAt(engine, "Belgeler/a.txt"), destination);
    await(exporting);
    QCoro::Task<std::optional<QString>> opening =
        engine.openVault().extractItemToTemporaryArea(itemAt(engine, "Belgeler/b.bin"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opening.isReady(); }, 60'000));
    ASSERT_TRUE(engine.openVault().activeDecryptedArchiveURL());
    const QStringList workingFiles = engine.recovery().recoveryArtifacts();
    ASSERT_FALSE(workingFiles.isEmpty());
    engine.temporaryStorage().remeasureTemporaryStorage();
    drainGeneralWorker(engine);
    ASSERT_GT(engine.temporaryStorage().temporaryStorageUsage().totalBytes, 0);

    std::promise<void> gate = holdGeneralWorker(engine);
    QSignalSpy usage(&engine.temporaryStorage(), &TemporaryStorageController::temporaryStorageUsageChanged);
    engine.closing().lockVault();  // returns although the worker that removes is busy
    EXPECT_FALSE(engine.openVault().isPreviewMode());
    EXPECT_FALSE(engine.openVault().activeDecryptedArchiveURL());
    EXPECT_TRUE(engine.recovery().recoveryArtifacts().isEmpty());
    for (const QString& path : workingFiles) EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(usage.count(), 0);  // measured by the worker after the removal, not here

    gate.set_value();
    drainGeneralWorker(engine);
    for (const QString& path : workingFiles) EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(temporaryItems(), initial);
    EXPECT_GE(usage.count(), 1);
    EXPECT_EQ(engine.temporaryStorage().temporaryStorageUsage().totalBytes, FileService::temporaryStorageUsage().totalBytes);
}

// An engine that goes away right after the lock still removes what the lock handed to the worker.
TEST_F(ArchiveEngineLockTest, AnEngineDestroyedAfterTheLockLeavesNoWorkingCopy) {
    const QString source = stage(QStringLiteral("Belgeler"), {{"a.txt", "birinci dosya\n"}});
    const QString vault = pack(request(QStringLiteral("Kasa.nv"), {source}));
    const QString destination = QDir(folder()).filePath(QStringLiteral("hedef"));
    ASSERT_TRUE(QDir().mkpath(destination));
    QStringList workingFiles;
    {
        SettingsStore store(QDir(folder()).filePath(QStringLiteral("ayarlar.json")));
        ArchiveEngine engine(store, false);
        engine.workspace().use(&m_workspace);
        open(engine, vault, QStringLiteral("ana şifre"));
        QCoro::Task<> exporting = engine.openVault().exportItem(itemAt(engine, "Belgeler/a.txt"), destination);
        await(exporting);
        workingFiles = engine.recovery().recoveryArtifacts();
        ASSERT_FALSE(workingFiles.isEmpty());
        std::promise<void> gate = holdGeneralWorker(engine);
        engine.closing().lockVault();
        gate.set_value();
    }
    for (const QString& path : workingFiles) EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
}

// A lock lets go of a working copy of any size as a stop does: its name goes before its overwrite, which ends here at
// a stop's bound while nuvra-finish-overwrite does the rest, so a quit right after the lock is not kept waiting for
// gigabytes to be written.
TEST_F(ArchiveEngineLockTest, AQuitRightAfterALockIsNotKeptWaitingForALargeWorkingCopy) {
    using Clock = std::chrono::steady_clock;
    const QString source = stage(QStringLiteral("Belgeler"), {{"a.txt", "birinci dosya\n"}});
    const QString vault = pack(request(QStringLiteral("Kasa.nv"), {source}));
    SettingsStore store(QDir(folder()).filePath(QStringLiteral("ayarlar.json")));
    auto engine = std::make_unique<ArchiveEngine>(store, false);
    engine->workspace().use(&m_workspace);
    open(*engine, vault, QStringLiteral("ana şifre"));
    QCoro::Task<std::optional<QString>> opening =
        engine->openVault().extractItemToTemporaryArea(itemAt(*engine, "Belgeler/a.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opening.isReady(); }, 60'000));
    ASSERT_TRUE(engine->openVault().activeDecryptedArchiveURL());
    const QString copy = *engine->openVault().activeDecryptedArchiveURL();
    // As large as a multi-gigabyte vault's copy (sparse: the overwrite writes every byte all the same).
    ASSERT_TRUE(QFile::resize(copy, qint64(2) << 30));

    const Clock::time_point locked = Clock::now();
    engine->closing().lockVault();
    engine->closing().prepareForQuit();
    engine.reset();
    const Clock::time_point ended = Clock::now();
    std::printf("[ figures  ] a quit right after a lock with a 2 GiB working copy ended %lld ms after the lock\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(ended - locked).count()));
    EXPECT_FALSE(QFileInfo::exists(copy));
    // Generous beside the half second a stop's overwrite takes here: a loaded machine is slow to write, never to stop.
    EXPECT_LT(ended - locked, std::chrono::seconds(5));
}

}  // namespace
}  // namespace nuvra
