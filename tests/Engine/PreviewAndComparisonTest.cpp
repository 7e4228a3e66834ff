// The in-memory preview and gallery list, opening an item with its default application, and the vault
// comparison, through the engine on real vaults.

#include <sys/stat.h>

#include <QSignalSpy>
#include <future>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/OpeningFixture.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/RecordingWorkspace.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Models/ArchiveError.h"
#include "Models/ComparisonRecoveryPayload.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "support/FileEvents.h"
#include "support/WorkerGate.h"
#include "support/RecoveryControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::RecordingWorkspace;
using testing::secret;

constexpr qint64 kGalleryLimit = 16'777'216;


class PreviewAndComparisonTest : public testing::OpeningFixture {
protected:
    void SetUp() override {
        OpeningFixture::SetUp();
        // Random bytes do not compress: the records the reader decrypts are those of the item itself.
        QByteArray exact(kGalleryLimit, Qt::Uninitialized);
        for (qsizetype i = 0; i < exact.size(); ++i) exact[i] = char((i * 2654435761u) >> 13);
        m_source = stage(QStringLiteral("Belgeler"), {{"notes.txt", "satır\n"},
                                                      {"d.gif", "GIF89a"},
                                                      {"Photos/a.JPG", "jpeg"},
                                                      {"Photos/c.heic", "heic"},
                                                      {"Photos/b.png", "png"},
                                                      {"Photos/script.sh", "#!/bin/sh\necho x\n"},
                                                      {"Büyük/tam.bin", exact},
                                                      {"Büyük/fazla.bin", exact + "!"}});
        ASSERT_EQ(::chmod(QFile::encodeName(m_source + "/Photos/script.sh").constData(), 0755), 0);
        m_vault = pack(request(QStringLiteral("Kasa.nv"), {m_source}));
    }

    // The second vaults of the queued comparison jobs, in queue order.
    static QStringList comparisonJobPaths(const ArchiveEngine& engine) {
        QStringList paths;
        for (const auto& job : engine.recovery().recoveryJobs())
            if (job->kind() == RecoveryJobKind::comparison) paths << job->record().path.value_or(QString());
        return paths;
    }

    ArchiveEngine& openedEngine() {
        ArchiveEngine& engine = makeEngine();
        engine.workspace().use(&m_workspace);
        open(engine, m_vault, QStringLiteral("ana şifre"));
        EXPECT_TRUE(engine.openVault().isPreviewMode());
        settle(engine);
        return engine;
    }

    static ArchiveItem itemAt(const ArchiveEngine& engine, const QString& path) {
        for (const ArchiveItem& item : engine.openVault().previewItems())
            if (item.path == path) return item;
        ADD_FAILURE() << path.toStdString();
        return ArchiveItem();
    }

    // The bytes, or the ArchiveError code the read failed with (-1: some other error).
    static std::variant<QByteArray, int> read(ArchiveEngine& engine, const ArchiveItem& item, qint64 limit) {
        QCoro::Task<QByteArray> reading = engine.openVault().previewData(item, limit);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reading.isReady(); }, 60'000));
        std::variant<QByteArray, int> outcome = -1;
        QCoro::Task<> collect = [](QCoro::Task<QByteArray>& task, std::variant<QByteArray, int>& out) -> QCoro::Task<> {
            try {
                out = co_await task;
            } catch (const ArchiveError& e) {
                out = int(e.code());
            } catch (...) {
            }
        }(reading, outcome);
        EXPECT_TRUE(QTest::qWaitFor([&] { return collect.isReady(); }, 60'000));
        return outcome;
    }

    QString m_source;
    QString m_vault;
    RecordingWorkspace m_workspace;
};

TEST_F(PreviewAndComparisonTest, GalleryListFollowsTheOpenedItem) {
    ArchiveEngine& engine = openedEngine();
    const auto names = [&] { return namesOf(engine.openVault().galleryItems()); };
    engine.openVault().prepareGalleryItems(itemAt(engine, "Belgeler/notes.txt"));
    EXPECT_EQ(names(), QStringList{"notes.txt"});
    engine.openVault().prepareGalleryItems(itemAt(engine, "Belgeler/Photos/a.JPG"));
    EXPECT_EQ(names(), (QStringList{"a.JPG", "b.png", "c.heic"}));
    engine.openVault().prepareGalleryItems(itemAt(engine, "Belgeler/d.gif"));
    EXPECT_EQ(names(), QStringList{"d.gif"});

    // A picture whose folder lists no picture: every picture of the vault, in the browser's order.
    ArchiveItem elsewhere = itemAt(engine, "Belgeler/Büyük/tam.bin");
    elsewhere.name = "x.webp";
    engine.openVault().prepareGalleryItems(elsewhere);
    EXPECT_EQ(names(), (QStringList{"a.JPG", "b.png", "c.heic", "d.gif"}));
}

// The limit is checked before any decryption; the read happens in memory, with no working archive and
// no plaintext file, and the bytes are the item's.
TEST_F(PreviewAndComparisonTest, PreviewReadsInMemoryWithinTheLimit) {
    ArchiveEngine& engine = openedEngine();
    ASSERT_FALSE(engine.openVault().activeDecryptedArchiveURL());
    const QStringList temporaryBefore = temporaryItems();

    const auto exact = read(engine, itemAt(engine, "Belgeler/Büyük/tam.bin"), kGalleryLimit);
    ASSERT_TRUE(std::holds_alternative<QByteArray>(exact));
    QFile original(m_source + "/Büyük/tam.bin");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_TRUE(std::get<QByteArray>(exact) == original.readAll());
    EXPECT_EQ(temporaryItems(), temporaryBefore);
    EXPECT_FALSE(engine.openVault().activeDecryptedArchiveURL());
    EXPECT_FALSE(engine.openVault().activeExtractionURL());

    // With a wrong password in the context, a decryption would fail otherwise: the limit answers first.
    engine.openVault().setActiveArchiveRecoveryContext(
        VaultAccessContext{m_vault, std::nullopt, secret(QStringLiteral("yanlış"))});
    EXPECT_EQ(read(engine, itemAt(engine, "Belgeler/Büyük/fazla.bin"), kGalleryLimit),
              (std::variant<QByteArray, int>(int(ArchiveError::extractionLimitExceeded))));
    EXPECT_EQ(read(engine, itemAt(engine, "Belgeler/Büyük/tam.bin"), kGalleryLimit),
              (std::variant<QByteArray, int>(int(ArchiveError::invalidArchiveState))));
    EXPECT_EQ(read(engine, itemAt(engine, "Belgeler/Photos"), kGalleryLimit),
              (std::variant<QByteArray, int>(int(ArchiveError::invalidArchiveState))));
    EXPECT_EQ(temporaryItems(), temporaryBefore);
    EXPECT_FALSE(engine.operations().appAlert());
    EXPECT_TRUE(engine.history().operationHistory().size() == 1);  // the opening's entry only
}

TEST_F(PreviewAndComparisonTest, PreviewReadsAnExistingWorkingArchive) {
    ArchiveEngine& engine = openedEngine();
    const QString working = FileService::temporaryFileURL("preview-materialized", "zip");
    m_packer.decryptMainVolume(m_vault, secret(QStringLiteral("ana şifre")), std::nullopt, working);
    engine.openVault().setActiveDecryptedArchive(working);
    // The working archive answers: the vault itself is not read again.
    engine.openVault().setActiveArchiveRecoveryContext(
        VaultAccessContext{m_vault, std::nullopt, secret(QStringLiteral("yanlış"))});
    const QStringList temporaryBefore = temporaryItems();
    EXPECT_EQ(read(engine, itemAt(engine, "Belgeler/notes.txt"), kGalleryLimit),
              (std::variant<QByteArray, int>(QByteArray("satır\n"))));
    EXPECT_EQ(temporaryItems(), temporaryBefore);
}

// A gallery read of a hidden volume with no working archive decrypts a copy of its own for the read. A stop
// that comes while it waits for its worker (closing the vault under a signal) stops it too: nothing more is
// decrypted into the temporary root (a directory's watch reports every file written and closed there).
TEST_F(PreviewAndComparisonTest, AStopEndsAGalleryReadThatWaitsItsTurn) {
    SingleVaultPackagingRequest r = request(QStringLiteral("Gizli.nv"), {m_source + "/Photos"});
    r.hiddenRoots = {stage(QStringLiteral("Gizli"), {{"g.png", "gizli png"}})};
    r.hiddenPassword = secret(QStringLiteral("gizli şifre"));
    const QString vault = pack(r);
    ArchiveEngine& engine = makeEngine();
    open(engine, vault, QStringLiteral("gizli şifre"));
    ASSERT_TRUE(engine.openVault().isHiddenVolumeActive());
    settle(engine);
    if (const std::optional<QString> working = engine.openVault().activeDecryptedArchiveURL()) {
        engine.openVault().setActiveDecryptedArchive(std::nullopt);
        FileService::securelyRemoveItem(*working);
    }
    const ArchiveItem item = itemAt(engine, "Gizli/g.png");

    testsupport::FileEvents events;
    ASSERT_GE(events.watch(FileService::temporaryRoot(), IN_MODIFY | IN_CLOSE_WRITE), 0);
    std::promise<void> held = holdGeneralWorker(engine);
    QCoro::Task<QByteArray> reading = engine.openVault().previewData(item, kGalleryLimit);
    engine.closing().abandonVault();
    held.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reading.isReady(); }, 60'000));
    drainGeneralWorker(engine);
    EXPECT_TRUE(events.take().empty()) << "decrypted into the temporary root after the stop";
}

// The file handed to the default application is the user's alone and runs nothing, even when the vault
// marked it executable; the badge follows, and a second opening reuses the file.
TEST_F(PreviewAndComparisonTest, OpenWithDefaultApplicationExtractsPrivateNonExecutableFiles) {
    ArchiveEngine& engine = openedEngine();
    const ArchiveItem script = itemAt(engine, "Belgeler/Photos/script.sh");
    EXPECT_FALSE(engine.openVault().isExtractedToTemporaryFolder(script));
    QCoro::Task<> opening = engine.openVault().openWithDefaultApp(script);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opening.isReady(); }, 60'000));
    ASSERT_EQ(m_workspace.opened.size(), 1);
    const QString file = m_workspace.opened.first();
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_TRUE(engine.openVault().isExtractedToTemporaryFolder(script));
    EXPECT_TRUE(engine.openVault().activeExtractionURL());
    EXPECT_TRUE(file.startsWith(*engine.openVault().activeExtractionURL()));

    QCoro::Task<std::optional<QString>> again = engine.openVault().extractItemToTemporaryArea(script);
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.isReady(); }, 60'000));
    EXPECT_TRUE(engine.openVault().isExtractedToTemporaryFolder(script));

    // A failure: one alert, nothing opened, no history or job.
    ArchiveItem missing = script;
    missing.id = missing.path = "Belgeler/Photos/yok.txt";
    QCoro::Task<> failing = engine.openVault().openWithDefaultApp(missing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failing.isReady(); }, 60'000));
    ASSERT_TRUE(engine.operations().appAlert());
    EXPECT_EQ(m_workspace.opened.size(), 1);
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
}

TEST_F(PreviewAndComparisonTest, ComparisonWithItselfAndWithAChangedCopy) {
    ArchiveEngine& engine = openedEngine();
    QCoro::Task<> same = engine.health().compareVaults({m_vault, secret(QStringLiteral("ana şifre")), std::nullopt});
    ASSERT_TRUE(QTest::qWaitFor([&] { return same.isReady(); }, 60'000));
    ASSERT_TRUE(engine.health().latestComparisonResult());
    EXPECT_TRUE(engine.health().latestComparisonResult()->added().empty());
    EXPECT_TRUE(engine.health().latestComparisonResult()->removed().empty());
    EXPECT_TRUE(engine.health().latestComparisonResult()->changed().empty());
    EXPECT_EQ(engine.operations().lastOperationSummary()->message, localized("Kasalar aynı görünüyor."));
    EXPECT_EQ(engine.operations().lastOperationSummary()->itemCount, 0);

    // A changed copy: one file edited (same size), one removed, one added.
    const QString copy = stage(QStringLiteral("Kopya/Belgeler"), {{"notes.txt", "satıR\n"},
                                                                  {"d.gif", "GIF89a"},
                                                                  {"Photos/a.JPG", "jpeg"},
                                                                  {"Photos/c.heic", "heic"},
                                                                  {"Photos/script.sh", "#!/bin/sh\necho x\n"},
                                                                  {"yeni.txt", "yeni"}});
    const QString other = pack(request(QStringLiteral("Kopya.nv"), {copy}));
    const QStringList temporaryBefore = temporaryItems();
    QCoro::Task<> changed = engine.health().compareVaults({other, secret(QStringLiteral("ana şifre")), std::nullopt});
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.isReady(); }, 60'000));
    const VaultComparisonResult& result = *engine.health().latestComparisonResult();
    const auto paths = [](const std::vector<VaultComparisonChange>& changes) {
        QStringList list;
        for (const VaultComparisonChange& change : changes) list << change.path();
        return list;
    };
    EXPECT_EQ(paths(result.added()), QStringList{"Belgeler/yeni.txt"});
    EXPECT_EQ(paths(result.removed()),
              (QStringList{"Belgeler/Büyük/fazla.bin", "Belgeler/Büyük/tam.bin", "Belgeler/Photos/b.png"}));
    EXPECT_EQ(paths(result.changed()), QStringList{"Belgeler/notes.txt"});
    EXPECT_EQ(engine.operations().lastOperationSummary()->itemCount, 5);
    EXPECT_EQ(temporaryItems(), temporaryBefore);
    EXPECT_FALSE(engine.operations().isProcessing());
}

// A replayed comparison that succeeds tells its job it finished, also when other work (a new vault's
// background check) showed a failure while it ran.
TEST_F(PreviewAndComparisonTest, AReplayedComparisonThatSucceedsIsToldAsFinished) {
    ArchiveEngine& engine = openedEngine();
    QSignalSpy ended(&engine.recovery(), &RecoveryController::recoveryOperationEnded);
    std::optional<QCoro::Task<>> comparison;
    RecoveryControllerTestPeer::actAsReplayOf(engine.recovery(), QStringLiteral("karşılaştırma"), [&] {
        comparison.emplace(engine.health().compareVaults({m_vault, secret(QStringLiteral("ana şifre")), std::nullopt}));
    });
    engine.operations().presentFailure(QStringLiteral("Arka Plan Doğrulaması"),
                                       QStringLiteral("arka plan doğrulaması yapılırken"),
                                       std::make_exception_ptr(ArchiveError(ArchiveError::invalidHeader)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return comparison->isReady(); }, 60'000));
    ASSERT_TRUE(engine.health().latestComparisonResult());
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.at(0).at(0).toString(), QStringLiteral("karşılaştırma"));
    EXPECT_EQ(ended.at(0).at(1).value<OperationOutcome>(), OperationOutcome::finished);
}

TEST_F(PreviewAndComparisonTest, ComparisonRefusalsAndFailures) {
    ArchiveEngine& closed = makeEngine();
    QCoro::Task<> refused = closed.health().compareVaults({m_vault, secret(QStringLiteral("ana şifre")), std::nullopt});
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.isReady(); }, 60'000));
    ASSERT_TRUE(closed.operations().appAlert());
    EXPECT_EQ(closed.operations().appAlert()->message, localized("Önce bir kasayı açın."));
    EXPECT_TRUE(closed.history().operationHistory().isEmpty());

    ArchiveEngine& engine = openedEngine();
    // A wrong password twice: history and alert, and one job (it cannot be told from a damaged vault).
    for (int attempt = 0; attempt < 2; ++attempt) {
        QCoro::Task<> failing =
            engine.health().compareVaults({m_vault, secret(QStringLiteral("yanlış")), std::nullopt});
        ASSERT_TRUE(QTest::qWaitFor([&] { return failing.isReady(); }, 60'000));
        ASSERT_TRUE(engine.operations().appAlert());
        EXPECT_EQ(engine.history().operationHistory().first().status, OperationHistoryEntry::Status::failed);
        EXPECT_EQ(engine.history().operationHistory().first().path, m_vault);
        EXPECT_EQ(comparisonJobPaths(engine), QStringList{m_vault});
    }
    EXPECT_FALSE(engine.health().latestComparisonResult());

    // An expired second vault: history, alert and its job.
    SingleVaultPackagingRequest r = request(QStringLiteral("Eski.nv"), {m_source + "/Photos"});
    r.expirationDate = Date::now().addingSeconds(-1);
    const QString expired = pack(r);
    QCoro::Task<> expiring =
        engine.health().compareVaults({expired, secret(QStringLiteral("ana şifre")), std::nullopt});
    ASSERT_TRUE(QTest::qWaitFor([&] { return expiring.isReady(); }, 60'000));
    EXPECT_EQ(engine.history().operationHistory().first().path, expired);
    EXPECT_EQ(engine.history().operationHistory().first().status, OperationHistoryEntry::Status::failed);
    EXPECT_EQ(comparisonJobPaths(engine), (QStringList{m_vault, expired}));

    // A second vault whose device-owner prompt the person dismissed: a cancel, recorded as the comparison's
    // cancellations are, with no alert and with its job.
    r = request(QStringLiteral("Korumalı.nv"), {m_source + "/Photos"});
    r.requiresBiometricUnlock = true;
    const QString guarded = pack(r);
    engine.operations().dismissAlert();
    QList<DeviceOwnerRequest> prompts;
    engine.deviceOwner().setCheck([&](const DeviceOwnerRequest& request, std::function<void(DeviceOwnerAnswer)> reply) {
        prompts.append(request);
        reply(DeviceOwnerAnswer::cancelled);
    });
    QCoro::Task<> cancelled =
        engine.health().compareVaults({guarded, secret(QStringLiteral("ana şifre")), std::nullopt});
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.isReady(); }, 60'000));
    EXPECT_EQ(prompts, (QList<DeviceOwnerRequest>{{DeviceOwnerPurpose::compareVaults, QStringLiteral("Korumalı.nv")}}));
    EXPECT_FALSE(engine.operations().appAlert()) << engine.operations().appAlert()->message.toStdString();
    EXPECT_EQ(engine.operations().statusMessage(), localized("İşlem iptal edildi."));
    EXPECT_EQ(engine.history().operationHistory().first().path, guarded);
    EXPECT_EQ(engine.history().operationHistory().first().message, localized("İşlem iptal edildi."));
    EXPECT_EQ(comparisonJobPaths(engine), (QStringList{m_vault, expired, guarded}));
    EXPECT_FALSE(engine.operations().isProcessing());
}

// Every failure of a comparison, a cancel included, leaves its retry in the queue, however far the second
// vault got: each with the second vault's path and the password given for it.
TEST_F(PreviewAndComparisonTest, EveryFailedComparisonQueuesItsRetry) {
    const QString damaged = folder() + "/Hasarlı.nv";
    ASSERT_TRUE(QFile::copy(m_vault, damaged));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Well inside the sealed content, past the header: the password opens the header, the content fails.
        const qint64 offset = file.size() / 2;
        ASSERT_TRUE(file.seek(offset));
        const QByteArray byte = file.read(1);
        ASSERT_TRUE(file.seek(offset));
        ASSERT_EQ(file.write(QByteArray(1, char(byte.at(0) ^ 0x5A))), 1);
    }
    struct Row {
        const char* name;
        QString vault;
        bool cancel;
    };
    const Row rows[] = {
        {"the second vault vanished before its password", folder() + "/Yok.nv", false},
        {"a damaged vault with the right password", damaged, false},
        {"a cancel during the second vault's check", m_vault, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ArchiveEngine& engine = openedEngine();
        engine.operations().dismissAlert();
        std::optional<QCoro::Task<>> comparing;
        {
            testing::WorkerGate hold(engine.workers().background());
            comparing.emplace(engine.health().compareVaults({row.vault, secret(QStringLiteral("ana şifre")), std::nullopt}));
            if (row.cancel) engine.closing().cancelCurrentOperation();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return comparing->isReady(); }, 60'000));
        EXPECT_FALSE(engine.operations().isProcessing());
        EXPECT_FALSE(engine.health().latestComparisonResult());
        ASSERT_FALSE(engine.history().operationHistory().isEmpty());
        EXPECT_EQ(engine.history().operationHistory().first().status, OperationHistoryEntry::Status::failed);
        EXPECT_EQ(engine.history().operationHistory().first().path, row.vault);
        ASSERT_EQ(engine.recovery().recoveryJobs().size(), 1);
        const RecoveryJobRecord& job = engine.recovery().recoveryJobs().first()->record();
        EXPECT_EQ(job.kind, RecoveryJobKind::comparison);
        EXPECT_EQ(job.title, "Kasa karşılaştırmasını yeniden dene");
        EXPECT_EQ(job.path, row.vault);
        EXPECT_EQ(job.dedupeKey, "compare:" + row.vault);
        const ComparisonRecoveryPayload* payload = job.payload.get<ComparisonRecoveryPayload>();
        // None of these opened the second vault: the password typed for it proved nothing and is not kept.
        ASSERT_TRUE(payload);
        EXPECT_FALSE(payload->comparedSecretAccount);
        engine.recoveryQueue().clearRecoveryJobs();
        engine.closing().lockVault();
    }
}

}  // namespace
}  // namespace nuvra
