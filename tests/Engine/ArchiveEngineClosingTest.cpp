/*
 * Checks what locking, cancelling, quitting and falling asleep do to an ArchiveEngine and to the
 * files it works on. The first test fills the observable properties of the engine's parts with
 * samples, locks, and compares each with an untouched engine or with its sample, as three lists of
 * names direct. Later tests follow task handles, the status texts and real temporary files.
 * Removal may run on the general worker, so a test drains that worker before it looks at the disk,
 * except where the work must be finished when the call returns.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <future>
#include <set>
#include <vector>

#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/DesktopFolderController.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Desktop/NotificationController.h"
#include "Engine/Desktop/SleepSource.h"
#include "Engine/EngineFixture.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/WorkerResultAdoption.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/Session/SessionController.h"
#include "Models/RecoverySamples.h"
#include "support/EngineStateTestPeer.h"
#include "support/FileEvents.h"
#include "support/OpenVaultControllerTestPeer.h"
#include "support/OperationControllerTestPeer.h"
#include "support/SessionControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::EngineFixture;

// What closing the vault does to each observable property: reset to the value of a fresh engine, or
// left as it was. A property missing from both lists fails the walk below.
const std::set<std::string> kResetByLock{
    "statusMessage",
    "progressValue",
    "progressDetail",
    "isPreviewMode",
    "searchText",
    "contentSearchMatches",
    "isContentSearchRunning",
    "currentFolderPath",
    "archiveTree",
    "loadedArchiveName",
    "loadedSecurityHint",
    "archiveMetadata",
    "isArchiveEncrypted",
    "archiveWarningMessage",
    "lastOperationSummary",
    "activeArchiveURL",
    "detectedCompressionLevel",
    "carrierImageURL",
    "secureNotes",
    "isHiddenVolumeActive",
    "isLockedByInactivity",
    "latestComparisonResult",
    "lastHealthReport",
    "showVaultHealthPanel",
    "activeTextIndexSnapshot",
    "isTextIndexBuilding",
    "latestMetadataAuditReport",
    // Recomputed: the artefact list and the measured root, both empty of the closed vault's files.
    "recoveryArtifacts",
    "temporaryStorageUsage",
};
// The check after the lock looks in the rebuilt list first, then in the reset list, and treats
// whatever remains as kept. A name therefore belongs in one list only: entered in both the reset
// list and this one, it would be checked as reset.
const std::set<std::string> kKeptByLock{
    "isProcessing",
    // Of the running operation (items handed over during it), which goes on under the lock.
    "sideNote",
    "runningOperationKind",
    "isCancelling",
    "appAlert",
    "stagingURLs",
    "hiddenStagingURLs",
    "previewSearchScope",
    "desktopFiles",
    "desktopAccessRequiresPermission",
    "desktopAccessMessage",
    "pendingOpenURL",
    "pendingOpenKeyfile",
    "compressionLevel",
    "argon2idSecurityMode",
    "recentVaults",
    "operationHistory",
    "serviceSuggestedPackagingMode",
    "recoveryJobs",
    "isRecoveryQueueRunning",
    "activeRecoveryJobID",
    // A replay's question for the window, which the lock's closing of the prompt answers.
    "pendingComparisonPassword",
    "notificationPermissionState",
    "notificationServer",
    "recentPerformanceMetrics",
    "isTemporaryStorageCleanupRunning",
    "temporaryStorageCleanupMessage",
    "temporaryStorageCleanupOutcome",
    "stagingSizeSummary",
};
// Rebuilt from what stays: the browser's list becomes the staged items' list.
const std::set<std::string> kRebuiltByLock{"filteredPreviewItems"};

// A value unlike the fresh engine's, for every property type.
QHash<int, QVariant> samples() {
    // Keyed by meta-type id, so properties that share a type also share one sample.
    QHash<int, QVariant> map;
    // The key comes from the deduced argument type, which must match the property's declared type
    // exactly: QString and std::optional<QString> are two separate entries. Adding a type a second
    // time replaces its earlier sample.
    const auto add = [&map](auto value) {
        map.insert(QMetaType::fromType<decltype(value)>().id(), QVariant::fromValue(value));
    };
    // A fixed moment instead of the clock, so the samples that carry a date are the same on each
    // run.
    const Date when = Date::fromReferenceSeconds(700'000'000);
    ArchiveItem item{"a.txt", "a.txt", "a.txt", std::nullopt, false, 3, when, when, "ab"};
    add(QString("dolu"));
    add(true);
    add(std::optional<double>(0.5));
    add(std::optional<QString>("dolu"));
    // The random id does no harm to the comparisons, because a test calls samples() once and
    // compares with that same map.
    add(std::optional<AppAlert>(AppAlert{QUuid::createUuid(), "Başlık", "İleti"}));
    add(QList<ArchiveItem>{item});
    // Goes into the staged paths as well as the other path lists. The end of the locking test
    // expects exactly this path as the one staged item, so the two places change together.
    add(QStringList{"/bir/yer"});
    add(PreviewSearchScope::everything);
    add(TextMap{{"a.txt", "…metin…"}});
    add(QList<ArchiveTreeNode>{ArchiveTreeNode{"a", "a", "a", true, {}}});
    ArchiveMetadata metadata;
    metadata.archiveName = "Kasa";
    add(std::optional<ArchiveMetadata>(metadata));
    add(std::optional<OperationSummary>(
        OperationSummary{QUuid::createUuid(), OperationSummary::Kind::opened, "t", "m", {}, 1, 2, when}));
    add(std::optional<ComparisonPasswordRequest>(ComparisonPasswordRequest{"İŞ", "/k/b.nv", std::nullopt}));
    add(std::optional<CompressionLevel>(CompressionLevel::fast));
    add(CompressionLevel::max);
    add(Argon2idSecurityMode::maximum);
    add(QList<RecentVault>{RecentVault{"/k/a.nv", "a.nv", when, std::nullopt}});
    OperationHistoryEntry entry;
    entry.id = "E";
    add(QList<OperationHistoryEntry>{entry});
    add(std::optional<PackagingMode>(PackagingMode::batch));
    // The job carries an empty std::function, which throws when called: this sample is for storing
    // and comparing, not for running.
    add(RecoveryJobList{
        std::make_shared<const RecoveryJob>(testing::recoverySamples().front().record, std::function<void()>())});
    add(std::optional<VaultComparisonResult>(VaultComparisonResult({item}, {}, "A", "B", when)));
    VaultHealthReport health;
    health.archiveName = "Kasa";
    add(std::optional<VaultHealthReport>(health));
    ArchiveTextIndexSnapshot snapshot;
    snapshot.archivePath = "/k/a.nv";
    snapshot.entries = {ArchiveTextIndexEntry{"a.txt", "metin", false}};
    add(std::optional<ArchiveTextIndexSnapshot>(snapshot));
    add(NotificationPermissionState::denied);
    add(std::optional<NotificationServerStatus>(NotificationServerStatus{true, {"body"}, "dunst", "1.9.0"}));
    MetadataAuditReport audit;
    audit.scannedFileCount = 4;
    add(std::optional<MetadataAuditReport>(audit));
    OperationPerformanceMetric figure;
    figure.title = "İşlem";
    add(QList<OperationPerformanceMetric>{figure});
    // Non-zero in each field, so a usage that the lock failed to measure again would show up as
    // these sevens.
    add(TemporaryStorageUsage{7, 7, 7});
    add(TemporaryStorageCleanupOutcome::partialFailure);
    add(std::optional<ForegroundOperationKind>(ForegroundOperationKind::opening));
    StagingSizeSummary sizes;
    sizes.mainBytes = 9;
    add(sizes);
    return map;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ArchiveEngineClosingTest : public EngineFixture {};

// Each part of the engine that holds observable state.
std::vector<QObject*> observedParts(ArchiveEngine& engine) {
    // The position in this list is the part number that observedProperties() hands out. Two
    // engines can be compared part by part because both lists are built here in the same order.
    // The pointers are borrowed and valid only while their engine lives.
    return {&engine.temporaryStorage(), &engine.operations(),        &engine.history(),
            &engine.creation(),         &engine.health(),            &engine.recovery(),
            &engine.openVault(),        &engine.openVault().search(), &engine.notifications(),
            &engine.session(),          &engine.desktopFolder()};
}

// Each observable property of those parts, with the index of its part.
std::vector<std::pair<size_t, QMetaProperty>> observedProperties(const std::vector<QObject*>& parts) {
    std::vector<std::pair<size_t, QMetaProperty>> properties;
    for (size_t part = 0; part < parts.size(); ++part) {
        const QMetaObject& meta = *parts[part]->metaObject();
        // Starting at propertyOffset() leaves out inherited properties such as QObject's
        // objectName. Properties that a part inherited from a base class of its own would be left
        // out too.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
            properties.emplace_back(part, meta.property(i));
    }
    return properties;
}

// Works in three steps: write a sample into each property and prove that it differs from the
// default, register real working files and lock, then walk the same properties again.
TEST_F(ArchiveEngineClosingTest, LockingResetsEveryVaultPropertyAndRemovesTheWorkingFiles) {
    // Expected defaults are read from a second engine instead of being spelled out, so a changed
    // default needs no change here. That engine must outlive the last comparison, since only
    // pointers to its parts are held.
    const std::vector<QObject*> fresh = observedParts(makeEngine());
    ArchiveEngine& engine = makeEngine();
    const std::vector<QObject*> parts = observedParts(engine);
    const QHash<int, QVariant> values = samples();

    for (const auto& [part, property] : observedProperties(parts)) {
        SCOPED_TRACE(property.name());
        // The three counts add up to 0 only when no list names the property, which stops the test
        // until somebody decides what a lock does to it.
        ASSERT_NE(kResetByLock.count(property.name()) + kKeptByLock.count(property.name()) +
                      kRebuiltByLock.count(property.name()),
                  0u)
            << "a new property: say whether closing the vault resets it";
        // Without a notify signal, a view bound to the property would go on showing the closed
        // vault's value.
        ASSERT_TRUE(property.hasNotifySignal());
        ASSERT_TRUE(values.contains(property.metaType().id())) << property.metaType().name();
        const QVariant value = values.value(property.metaType().id());
        // The properties cannot be written through the property system, as the next test checks,
        // so the samples go in through the test peer.
        ASSERT_TRUE(EngineStateTestPeer::write(*parts[part], property.name(), value))
            << "a new state: give the test peer its writer";
        // A sample equal to the default would let the reset check pass even if the lock had left
        // the property alone.
        ASSERT_NE(property.read(parts[part]), property.read(fresh[part]));
    }
    // Made after the walk, which left the sample path in recoveryArtifacts. Registering the real
    // archive and folder must replace that sample, which is checked just before the lock.
    const QString archive = temporaryFile("Decrypted");
    const QString extraction = FileService::makeTemporaryDirectory("Extract");
    QFile inside(extraction + "/belge.txt");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.write("gizli içerik");
    // Closing flushes QFile's buffer, so the folder really has content on disk when the lock
    // comes.
    inside.close();
    engine.openVault().setActiveDecryptedArchive(archive);
    engine.openVault().setActiveExtractionFolder(extraction);
    engine.openVault().setActiveArchiveRecoveryContext(
        VaultAccessContext{"/k/a.nv", std::nullopt, VaultAccessContext::utf8Password("parola")});
    // The extraction folder is listed before the archive although the archive was registered
    // first.
    EXPECT_EQ(engine.recovery().recoveryArtifacts(), QStringList({extraction, archive}));

    engine.closing().lockVault();
    drainGeneralWorker(engine);  // the working files are removed and the temporary root measured there

    for (const auto& [part, property] : observedProperties(parts)) {
        SCOPED_TRACE(property.name());
        // Equal neither to the default nor to the sample, because it follows the staged list; it
        // is checked by hand after the loop.
        if (kRebuiltByLock.count(property.name())) continue;
        if (kResetByLock.count(property.name()))
            EXPECT_EQ(property.read(parts[part]), property.read(fresh[part]));
        else
            EXPECT_EQ(property.read(parts[part]), values.value(property.metaType().id()));
    }
    // Spelled out because the walk only proves that both engines show the same text, not which
    // text.
    EXPECT_EQ(engine.operations().statusMessage(), "Bekleniyor...");
    ASSERT_EQ(engine.openVault().filteredPreviewItems().size(), 1);  // the staged "/bir/yer"
    EXPECT_EQ(engine.openVault().filteredPreviewItems().first().path, "/bir/yer");
    EXPECT_FALSE(QFileInfo::exists(archive));
    EXPECT_FALSE(QFileInfo::exists(extraction));
    // Fails if either of the two paths is still set.
    EXPECT_FALSE(engine.openVault().activeDecryptedArchiveURL() || engine.openVault().activeExtractionURL());
    EXPECT_FALSE(engine.openVault().activeArchiveRecoveryContext());
    EXPECT_TRUE(engine.openVault().search().activeTextIndexEntryMap().isEmpty());
    // Compared with a fresh measurement and not with zero: a lock removes the vault's own files,
    // while other files may remain in the temporary root.
    EXPECT_EQ(engine.temporaryStorage().temporaryStorageUsage(), FileService::temporaryStorageUsage());
}

// Tries each property from outside in three ways: its declaration, the result of setProperty(),
// and the value afterwards compared with an untouched engine.
TEST_F(ArchiveEngineClosingTest, NoStateIsWritableThroughThePropertySystem) {
    // Views read and are told of changes; only the owner's operations write.
    const std::vector<QObject*> fresh = observedParts(makeEngine());
    ArchiveEngine& engine = makeEngine();
    const std::vector<QObject*> parts = observedParts(engine);
    const QHash<int, QVariant> values = samples();
    for (const auto& [part, property] : observedProperties(parts)) {
        SCOPED_TRACE(property.name());
        EXPECT_FALSE(property.isWritable());
        // For a declared property without a setter, setProperty() returns false and changes
        // nothing. The sample has the property's own type, so a refusal cannot be put down to a
        // failed conversion.
        EXPECT_FALSE(parts[part]->setProperty(property.name(), values.value(property.metaType().id())));
        EXPECT_EQ(property.read(parts[part]), property.read(fresh[part]));
    }
}

// Follows the handles of four kinds of work, the replaced export, the running export, a search and
// two verifications, through a lock and then through cancelAllTasks().
TEST_F(ArchiveEngineClosingTest, CancellingShowsItsStatusAndReachesTheRunningTask) {
    ArchiveEngine& engine = makeEngine();
    // The cancel texts appear even without a task to stop.
    engine.closing().cancelCurrentOperation();  // nothing runs
    EXPECT_EQ(engine.operations().statusMessage(), "İptal ediliyor...");
    EXPECT_EQ(engine.operations().progressDetail(), "Aktif görev sonlandırılıyor");

    engine.operations().beginProcessing("Dışa aktarılıyor...");
    const TaskHandle export1 = engine.runner().startTask();
    const TaskHandle export2 = engine.runner().startTask();  // replaces the first
    // Starting the second task cancelled the first, without any call to cancel.
    EXPECT_TRUE(export1.isCancelled());
    EXPECT_FALSE(export2.isCancelled());
    const TaskHandle search = engine.openVault().search().startSearchTask();
    const TaskHandle verification = engine.creation().startBackgroundVerification("single:/k/a.nv");
    // Verifications are started under a key. This second key leaves the first verification
    // running, as the check after the lock shows.
    const TaskHandle other = engine.creation().startBackgroundVerification("batch:/k");

    // Collects each status in turn, because the final text alone would not show that the lock
    // passed through the cancelling state first.
    QStringList statuses;
    QObject::connect(&engine.operations(), &OperationController::statusMessageChanged,
                     [&] { statuses << engine.operations().statusMessage(); });
    engine.closing().lockVault();
    EXPECT_EQ(statuses, QStringList({"İptal ediliyor...", "Bekleniyor..."}));
    EXPECT_TRUE(export2.isCancelled());
    EXPECT_TRUE(search.isCancelled());
    EXPECT_FALSE(verification.isCancelled());  // background verifications outlive the vault

    // Reaches the verifications that the lock spared.
    engine.closing().cancelAllTasks();
    EXPECT_TRUE(verification.isCancelled());
    EXPECT_TRUE(other.isCancelled());
}

TEST_F(ArchiveEngineClosingTest, QuitEmptiesTheTemporaryRoot) {
    ArchiveEngine& engine = makeEngine();
    const TaskHandle running = engine.runner().startTask();
    const TaskHandle verification = engine.creation().startBackgroundVerification("single:/k/a.nv");
    const QString archive = temporaryFile("Decrypted");
    // Never registered with the engine, so its removal shows that quitting empties the root and
    // does not merely delete the files of the open vault.
    const QString stray = temporaryFile("Stray", 1000);
    engine.openVault().setActiveDecryptedArchive(archive);

    // No drain follows: after this call the process may end, so the cancelling and the removal
    // must be done when it returns.
    engine.closing().prepareForQuit();
    EXPECT_TRUE(running.isCancelled());
    EXPECT_TRUE(verification.isCancelled());
    EXPECT_FALSE(QFileInfo::exists(archive));
    EXPECT_FALSE(QFileInfo::exists(stray));
    EXPECT_EQ(engine.temporaryStorage().temporaryStorageUsage().totalBytes, 0);
    EXPECT_TRUE(engine.recovery().recoveryArtifacts().isEmpty());
}

// What a stop does to the open vault's working copy (quitting, a signal to the tool): it loses its name before
// anything is written to it, so a kill while it is overwritten leaves nothing decrypted under a name. The file's
// own watch reports the unlink (its link count changing) and every write, in the order they came.
TEST_F(ArchiveEngineClosingTest, AStopTakesTheWorkingCopysNameBeforeOverwritingIt) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and take
        // the engine as their argument.
        void (*stop)(ArchiveEngine&);
    };
    const Case cases[] = {
        {"quitting", [](ArchiveEngine& e) { e.closing().prepareForQuit(); }},
        {"a signal to the tool",
         [](ArchiveEngine& e) {
             // The working copy is removed on the general worker here, so the case waits for that
             // worker before the file and its events are examined.
             e.closing().abandonVault();
             drainGeneralWorker(e);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own engine, since the one before it has already been stopped.
        ArchiveEngine& engine = makeEngine();
        const QString archive = temporaryFile("Decrypted", 4 * 1024 * 1024);
        engine.openVault().setActiveDecryptedArchive(archive);
        testsupport::FileEvents watch;
        // An inotify watch belongs to the file and not to its name, so it goes on reporting writes
        // after the unlink. It must be in place before the stop, or the first event would be lost.
        ASSERT_GE(watch.watch(archive, IN_MODIFY | IN_ATTRIB), 0);

        c.stop(engine);
        EXPECT_FALSE(QFileInfo::exists(archive));
        std::vector<quint32> events;
        for (const testsupport::FileEvents::Event& event : watch.take()) events.push_back(event.mask);
        // How much is overwritten depends on when the bound comes; the name goes first in any case.
        ASSERT_FALSE(events.empty());
        // Had the overwrite started first, the front event would be IN_MODIFY.
        EXPECT_EQ(events.front(), quint32(IN_ATTRIB)) << "the working copy was written to while it had its name";
    }
}

// Stands in for the system's sleep notice, so that the test decides when it arrives.
class FakeSleepSource : public SleepSource {
public:
    // Emitted on the test's own thread, so the effects can be checked right after the call.
    void fallAsleep() { emit sleeping(); }
};

// Separates two reactions: going to the background only sets the inactivity lock and leaves the
// vault open, while sleep closes the vault and removes its working copy.
TEST_F(ArchiveEngineClosingTest, SleepClosesAndLeavingTheForegroundCovers) {
    ArchiveEngine& engine = makeEngine();
    FakeSleepSource sleep;
    engine.closing().subscribeToSleepNotifications(sleep);

    engine.session().handleAppBackgrounded();  // no vault open: nothing changes
    EXPECT_FALSE(engine.session().isLockedByInactivity());
    EXPECT_EQ(engine.operations().statusMessage(), "Bekleniyor...");

    OpenVaultControllerTestPeer::setIsPreviewMode(engine.openVault(), true);
    // Even a default-made summary fills the optional, so its disappearance after the lock can be
    // seen.
    OperationControllerTestPeer::setLastOperationSummary(engine.operations(), OperationSummary{});
    engine.session().handleAppBackgrounded();  // "lockWhenBackgrounded" never set counts as on
    EXPECT_TRUE(engine.session().isLockedByInactivity());
    EXPECT_TRUE(engine.openVault().isPreviewMode());
    EXPECT_EQ(engine.operations().statusMessage(), "Kasa kilitlendi.");
    EXPECT_FALSE(engine.operations().lastOperationSummary());

    // Lifted by hand, so that the next check shows whether the switched-off setting really
    // prevents a new lock.
    SessionControllerTestPeer::setIsLockedByInactivity(engine, false);
    store().setValue("lockWhenBackgrounded", false);
    engine.session().handleAppBackgrounded();
    EXPECT_FALSE(engine.session().isLockedByInactivity());

    const QString archive = temporaryFile("Decrypted");
    engine.openVault().setActiveDecryptedArchive(archive);
    // The copy must be gone as soon as the signal has been handled; nothing is drained before the
    // check.
    sleep.fallAsleep();
    EXPECT_FALSE(engine.openVault().isPreviewMode());
    EXPECT_FALSE(QFileInfo::exists(archive));
}

// A flow as the opening and export flows run theirs: the worker makes a working file; the result is
// adopted only when the flow is still wanted on its return to the GUI thread. The job waits for `gate`,
// so the test acts while the worker still holds the job.
QCoro::Task<> workingFileFlow(ArchiveEngine& engine, const TaskHandle& task, std::shared_future<void> gate,
                              std::atomic<bool>* started, std::optional<QString>* adopted, QString* made, bool* done) {
    // Stamped before the first suspension, so a lock or cancel that happens while the worker is
    // busy makes the stamp out of date on return. The parameters are references and pointers to
    // the caller's variables, which must live until `done` is set.
    const FlowStamp flow = engine.runner().stamp(task);
    QFuture<QString> future = engine.workers().background().run(task.token(), [made, gate, started] {
        *started = true;
        // Cancelling does not interrupt this wait, so the file below is made even in the cancelled
        // cases, and that leftover is what the test is about.
        gate.wait();
        // The path is also passed out through `made`, because a refused result never reaches
        // `adopted`. The test reads it only after `done`, when the worker has finished with it.
        const QString path = FileService::temporaryFileURL("Working", "zip");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write("çözülmüş");
        *made = path;
        return path;
    });
    // Named before the await: g++ 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<std::optional<QString>> adopting =
        adoptWorkerResult<QString>(engine.runner(), engine.temporaryStorage(), std::move(future), flow,
                                   [](const QString& path) { return QStringList{path}; });
    *adopted = co_await adopting;
    *done = true;
}

TEST_F(ArchiveEngineClosingTest, AFlowResumingAfterItsVaultClosedRemovesWhatItsWorkerMade) {
    ArchiveEngine& engine = makeEngine();
    struct Case {
        const char* name;
        std::function<void(ArchiveEngine&)> meanwhile;
        // Whether the result should be handed over; the file must exist afterwards in exactly the
        // same cases.
        bool adopted;
    };
    const Case cases[] = {
        {"nothing happens", [](ArchiveEngine&) {}, true},
        {"the vault closes", [](ArchiveEngine& e) { e.closing().lockVault(); }, false},
        {"the task is cancelled", [](ArchiveEngine& e) { e.closing().cancelCurrentOperation(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QString> adopted;
        QString made;
        bool done = false;
        // Opened only after `meanwhile` has run, which places the lock or cancel between the start
        // of the job and its result.
        std::promise<void> gate;
        // Atomic because the worker thread sets it while the test's thread polls it.
        std::atomic<bool> started{false};
        const TaskHandle task = engine.runner().startTask();
        // A QCoro task starts at once and runs to its first suspension, so the job has been handed
        // to the worker when this returns.
        auto flow = workingFileFlow(engine, task, gate.get_future().share(), &started, &adopted, &made, &done);
        // The worker holds the job (a job cancelled before it starts is skipped and makes nothing).
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 60'000));
        c.meanwhile(engine);
        gate.set_value();
        // Waits by running the event loop, which the coroutine needs in order to resume on this
        // thread; a blocking wait would never see `done`.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60'000));
        // Lets a removal that was queued on the general worker finish before the file is looked
        // for.
        drainGeneralWorker(engine);
        ASSERT_FALSE(made.isEmpty());
        EXPECT_EQ(adopted.has_value(), c.adopted);
        EXPECT_EQ(QFileInfo::exists(made), c.adopted);
        // An adopted file belongs to whoever took it, so the test deletes it itself.
        if (adopted) FileService::securelyRemoveItem(*adopted);
    }
}

}  // namespace
}  // namespace nuvra
