/*
 * Exercises the engine's handling of the temporary root with real files: when a clean-up is
 * refused, what it removes and reports, how the sweep spares young items, and how usage is
 * measured. Requests are made on the test's thread, the disk work runs on the general worker, and
 * the outcome comes back as an event for the test's thread. A test therefore drains that worker or
 * waits on a condition before it looks at files, messages or usage. Test peers set flags directly
 * where only the state matters, so no real search or recovery has to run. Files the code under
 * test leaves behind are removed by the test or by a guard object.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utime.h>

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

#include "Core/ByteCountFormatter.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/EngineFixture.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "FileService/Temporary/OverwriteHandOff.h"
#include "Platform/DesktopWorkspace.h"
#include "support/HistoryControllerTestPeer.h"
#include "support/OpenVaultControllerTestPeer.h"
#include "support/OperationControllerTestPeer.h"
#include "support/RecoveryControllerTestPeer.h"
#include "support/SearchControllerTestPeer.h"
#include "support/SessionControllerTestPeer.h"
#include "support/TemporaryStorageControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::EngineFixture;

class TemporaryStorageCleanupTest : public EngineFixture {};

// Something that may own temporary items while it lasts.
struct OccupyingCase {
    const char* name;
    // The returned function holds the engine by reference, so it has to be called while that
    // engine is still alive.
    std::function<std::function<void()>(ArchiveEngine&)> occupy;  // returns how to free it again
};

// The searches of the open vault, which read its working files.
std::vector<OccupyingCase> searchOccupiers() {
    return {
        {"a content search",
         [](ArchiveEngine& e) {
             // Only the flag changes and no search is started, so the state lasts exactly until
             // the release clears it and cannot end early by itself.
             SearchControllerTestPeer::setIsContentSearchRunning(e.openVault().search(), true);
             return std::function<void()>(
                 [&e] { SearchControllerTestPeer::setIsContentSearchRunning(e.openVault().search(), false); });
         }},
        {"a text-index build",
         [](ArchiveEngine& e) {
             SearchControllerTestPeer::setIsTextIndexBuilding(e.openVault().search(), true);
             return std::function<void()>(
                 [&e] { SearchControllerTestPeer::setIsTextIndexBuilding(e.openVault().search(), false); });
         }},
    };
}

// Each occupier is tried alone on the same engine: it must raise the in-use state, make the
// clean-up refuse, and lower the state again when released. Once all have been released, the same
// call has to go through.
TEST_F(TemporaryStorageCleanupTest, WaitsForEverythingThatMayOwnTemporaryItems) {
    ArchiveEngine& engine = makeEngine();
    const QString busy = "Temizlik için aktif işlemi bitirin ve açık kasayı kilitleyin.";
    // Has to outlive every refusal below; its 2000 bytes are then the figure the successful
    // clean-up reports.
    const QString working = temporaryFile("Verification", 2000);

    std::vector<OccupyingCase> cases = {
        {"a background verification",
         [](ArchiveEngine& e) {
             // The handle is captured by value because finishing needs both the key and the handle
             // that the start returned, long after this lambda has ended.
             const TaskHandle t = e.creation().startBackgroundVerification("single:/k/a.nv");
             return std::function<void()>([&e, t] { e.creation().finishBackgroundVerification("single:/k/a.nv", t); });
         }},
        {"the recovery queue marked running",
         [](ArchiveEngine& e) {
             RecoveryControllerTestPeer::setIsRecoveryQueueRunning(e.recovery(), true);
             return std::function<void()>(
                 [&e] { RecoveryControllerTestPeer::setIsRecoveryQueueRunning(e.recovery(), false); });
         }},
        {"an open vault",
         [](ArchiveEngine& e) {
             // No vault is opened; only the preview flag is raised. The release goes through the
             // real lock, so the test also shows that locking clears the in-use state.
             OpenVaultControllerTestPeer::setIsPreviewMode(e.openVault(), true);
             return std::function<void()>([&e] { e.closing().lockVault(); });
         }},
        {"a foreground operation",
         [](ArchiveEngine& e) {
             e.operations().beginProcessing("Kasa oluşturuluyor...");
             return std::function<void()>([&e] { e.operations().finishProcessing("Bitti"); });
         }},
        {"the open vault's working archive",
         [](ArchiveEngine& e) {
             // A working archive counts as in use by itself, without preview mode or a running
             // operation.
             e.openVault().setActiveDecryptedArchive(temporaryFile("Decrypted", 10));
             return std::function<void()>([&e] { e.closing().discardActiveTemporaryFiles(); });
         }},
    };
    for (OccupyingCase& search : searchOccupiers()) cases.push_back(std::move(search));
    for (const OccupyingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new spy for each case starts its count at zero: occupying gives one signal and
        // releasing the second. A signal sent without a real change would break these counts.
        QSignalSpy owners(&engine.temporaryStorage(), &TemporaryStorageController::temporaryStorageInUseChanged);
        const std::function<void()> release = c.occupy(engine);
        EXPECT_TRUE(engine.temporaryStorage().isTemporaryStorageInUse());
        EXPECT_EQ(owners.count(), 1);
        // The refusal is decided within the call: message and outcome are read right after it,
        // with no event loop in between, and the running flag must not be up.
        engine.temporaryStorage().cleanTemporaryStorage();
        EXPECT_EQ(engine.temporaryStorage().temporaryStorageCleanupMessage(), busy);
        EXPECT_EQ(engine.temporaryStorage().temporaryStorageCleanupOutcome(), TemporaryStorageCleanupOutcome::refused);
        EXPECT_FALSE(engine.temporaryStorage().isTemporaryStorageCleanupRunning());
        // Gives events already queued a turn before the file is looked for.
        QTest::qWait(0);
        EXPECT_TRUE(QFileInfo::exists(working));
        release();
        // The state has to fall within the release itself; nothing is waited for here.
        EXPECT_FALSE(engine.temporaryStorage().isTemporaryStorageInUse());
        EXPECT_EQ(owners.count(), 2);
    }

    // Counts both edges of the running flag. The rise comes inside the call to clean, before the
    // wait begins, so the wait ends on the fall; a second run started by the second press would
    // push the count past two.
    QSignalSpy finished(&engine.temporaryStorage(),
                        &TemporaryStorageController::isTemporaryStorageCleanupRunningChanged);
    engine.temporaryStorage().cleanTemporaryStorage();
    engine.temporaryStorage().cleanTemporaryStorage();  // a second press while it runs does nothing
    EXPECT_TRUE(engine.temporaryStorage().isTemporaryStorageCleanupRunning());
    // Starting clears the outcome left by the last refusal, so the sequence seen here is refused,
    // none, done.
    EXPECT_EQ(engine.temporaryStorage().temporaryStorageCleanupOutcome(), TemporaryStorageCleanupOutcome::none);
    ASSERT_TRUE(finished.wait(60'000));
    EXPECT_EQ(finished.count(), 2);
    EXPECT_FALSE(QFileInfo::exists(working));
    // The expected text uses the shared formatter too, so the check does not depend on how 2000
    // bytes are written out.
    EXPECT_EQ(engine.temporaryStorage().temporaryStorageCleanupMessage(),
              sharedByteCountFormatter().string(2000) + " geçici veri temizlendi.");
    EXPECT_EQ(engine.temporaryStorage().temporaryStorageCleanupOutcome(), TemporaryStorageCleanupOutcome::done);

    // With nothing left to remove, the clean-up still ends as done, but with a message of its own
    // instead of a figure of zero.
    engine.temporaryStorage().cleanTemporaryStorage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.temporaryStorage().isTemporaryStorageCleanupRunning(); }, 60'000));
    EXPECT_EQ(engine.temporaryStorage().temporaryStorageCleanupMessage(), "Temizlenecek geçici dosya bulunmadı.");
    EXPECT_EQ(engine.temporaryStorage().temporaryStorageCleanupOutcome(), TemporaryStorageCleanupOutcome::done);
    EXPECT_EQ(engine.temporaryStorage().temporaryStorageUsage().totalBytes, 0);
}

// Sets both access and modification time back from now: 13 hours is 46,800 seconds. The assertion
// inside leaves only this function, not the test that calls it.
void age(const QString& path, int hours) {
    const time_t then = time(nullptr) - hours * 3600;
    const struct utimbuf times { then, then };
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

// The open vault's working files are discarded on request only while nothing may still read them: the
// engine refuses by itself, whatever a window shows.
TEST_F(TemporaryStorageCleanupTest, DiscardingTheWorkingFilesWaitsForWhatMayReadThem) {
    ArchiveEngine& engine = makeEngine();
    std::vector<OccupyingCase> cases = {
        {"a foreground operation",
         [](ArchiveEngine& e) {
             // Begun through the runner, which returns the task that the release must hand back to
             // end this same operation.
             const TaskHandle task =
                 e.runner().begin({QStringLiteral("Sağlık kontrolü yapılıyor..."), std::nullopt, 0.1}).task;
             return std::function<void()>([&e, task] {
                 e.runner().end(task, OperationEnding::succeeded(QStringLiteral("Bitti"), {}));
                 e.operations().dismissAlert();
             });
         }},
    };
    for (OccupyingCase& search : searchOccupiers()) cases.push_back(std::move(search));
    for (const OccupyingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, because the previous round ended with its file removed.
        const QString working = temporaryFile("Decrypted", 10);
        engine.openVault().setActiveDecryptedArchive(working);
        const std::function<void()> release = c.occupy(engine);
        // Asked while occupied, the session must do nothing. Draining the worker afterwards
        // matters: a removal wrongly queued would have run by the time the file is checked.
        engine.session().discardActiveTemporaryFiles();
        drainGeneralWorker(engine);
        EXPECT_TRUE(QFileInfo::exists(working));
        // The path must be kept along with the file; an engine that forgot it could no longer
        // discard the file after the release.
        EXPECT_EQ(engine.openVault().activeDecryptedArchiveURL(), std::optional<QString>(working));
        release();
        // The identical call now succeeds, so the occupier alone made the difference. The removal
        // is given to the worker, hence the drain before looking.
        engine.session().discardActiveTemporaryFiles();
        drainGeneralWorker(engine);
        EXPECT_FALSE(QFileInfo::exists(working));
        EXPECT_FALSE(engine.openVault().activeDecryptedArchiveURL());
    }
}

// The application builds its engine with the services on, and nothing in its environment turns them off: a
// variable that once marked test processes is only a variable. Tests keep them off through the constructor.
TEST_F(TemporaryStorageCleanupTest, AnEngineBuiltWithItsServicesSweepsWhateverItsEnvironmentHolds) {
    // An absent value means the variable is unset for that round; the other two rounds place it in
    // the environment before either engine is built.
    const struct {
        const char* name;
        std::optional<QByteArray> variable;
    } cases[] = {{"no variable", std::nullopt},
                 {"the old test switch, empty", QByteArray()},
                 {"the old test switch, set", QByteArray("1")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString old = temporaryFile("Old", 500);
        const QString young = temporaryFile("Young", 500);
        // One file on each side of the sweep's age limit: 13 hours old must go, one hour old must
        // stay.
        age(old, 13);
        age(young, 1);
        if (c.variable)
            qputenv("NUVRA_TEST_HOST", *c.variable);
        else
            qunsetenv("NUVRA_TEST_HOST");
        {
            // Without its services: no sweep, the inert workspace.
            ArchiveEngine engine(store(), false);
            // Absence cannot be waited for, so a sweep that should not happen gets 100 ms to show
            // itself. The old file must survive this, as the engine built next needs it to sweep.
            QTest::qWait(100);
            EXPECT_TRUE(QFileInfo::exists(old));
            EXPECT_EQ(engine.temporaryStorage().temporaryStorageUsage(), FileService::temporaryStorageUsage());
            // The cast is how the test tells the workspaces apart: it gives null unless the
            // services object really is the desktop one.
            EXPECT_EQ(dynamic_cast<DesktopWorkspace*>(&engine.workspace().services()), nullptr);
        }
        ArchiveEngine engine(store(), true);
        // The variable was present during construction, which is what the case is about; it is
        // taken out here so that it does not leak into later tests.
        qunsetenv("NUVRA_TEST_HOST");
        EXPECT_NE(dynamic_cast<DesktopWorkspace*>(&engine.workspace().services()), nullptr);
        // The message is empty on a new engine and a sweep that removes nothing leaves it so; the
        // old file guarantees there is something to report and that this wait can end.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return engine.temporaryStorage().temporaryStorageCleanupMessage().has_value(); }, 60'000));
        EXPECT_FALSE(QFileInfo::exists(old));
        EXPECT_TRUE(QFileInfo::exists(young));
        EXPECT_EQ(engine.temporaryStorage().temporaryStorageCleanupMessage(),
                  "Açılışta " + sharedByteCountFormatter().string(500) + " sahipsiz geçici veri temizlendi.");
        // The sweep spared this file, so the test removes it before the next round creates its own
        // pair.
        FileService::securelyRemoveItem(young);
    }
}

// Marks a file immutable, so that not even its owner (nor root) can overwrite or unlink it, and lifts
// the mark again when it goes; nothing is marked where the file system cannot do it.
class ImmutableFile {
public:
    // The file must already exist with its final content, since it cannot be written once marked.
    // Failure to mark is remembered, not reported, and the test asks for it through isSet.
    explicit ImmutableFile(const QString& path) : m_path(path) { m_set = setImmutable(true); }
    // The mark has to be lifted first, as an immutable file cannot be unlinked. The removal also
    // runs when marking failed, so a skipped test does not leave this file behind.
    ~ImmutableFile() {
        if (m_set) setImmutable(false);
        QFile::remove(m_path);
    }
    bool isSet() const { return m_set; }

private:
    // Reads the file's flags, changes the one bit and writes them all back, so other attributes
    // survive. False means that opening, reading or writing the flags failed.
    bool setImmutable(bool on) {
        // Read-only is enough for these ioctls and is needed to lift the mark: an immutable file
        // cannot be opened for writing.
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            // For example, flags 0x80000 become 0x80010 when the mark is set and 0x80000 again
            // when it is cleared.
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString m_path;
    // Makes the destructor lift only a mark that this object managed to set.
    bool m_set = false;
};

TEST_F(TemporaryStorageCleanupTest, AnItemThatCannotBeRemovedIsCountedInTheMessage) {
    ArchiveEngine& engine = makeEngine();
    const QString first = temporaryFile("Free", 700);
    const QString second = temporaryFile("Free", 100);
    ImmutableFile stuck(temporaryFile("Stuck", 300));
    // Without the mark all three files would be removed and there would be no failure to report,
    // so the test is skipped rather than failed.
    if (!stuck.isSet()) GTEST_SKIP() << "this file system or user cannot mark a file immutable";

    engine.temporaryStorage().cleanTemporaryStorage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.temporaryStorage().isTemporaryStorageCleanupRunning(); }, 60'000));
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
    ASSERT_TRUE(engine.temporaryStorage().temporaryStorageCleanupMessage());
    // Only the ending is compared: one of the three items stayed, and the freed figure before it
    // is left to the next test.
    EXPECT_TRUE(engine.temporaryStorage().temporaryStorageCleanupMessage()->endsWith(" temizlendi, 1 öğe silinemedi."))
        << engine.temporaryStorage().temporaryStorageCleanupMessage()->toStdString();
    EXPECT_EQ(engine.temporaryStorage().temporaryStorageCleanupOutcome(),
              TemporaryStorageCleanupOutcome::partialFailure);
}

// A folder counts as one item, freed whole or not at all: here 700 bytes are reported, not 1100,
// although the 400-byte child may be gone too.
TEST_F(TemporaryStorageCleanupTest, BytesOfAFolderThatStaysAreNotCountedAsFreed) {
    ArchiveEngine& engine = makeEngine();
    const QString gone = temporaryFile("Free", 700);
    const QString folder = FileService::makeTemporaryDirectory("Mixed");
    QFile loose(folder + "/loose.bin");
    ASSERT_TRUE(loose.open(QIODevice::WriteOnly));
    loose.write(QByteArray(400, 'x'));
    loose.close();
    QFile pinned(folder + "/pinned.bin");
    ASSERT_TRUE(pinned.open(QIODevice::WriteOnly));
    pinned.write(QByteArray(300, 'y'));
    pinned.close();
    // Marked only after both files are written and closed. The pinned child keeps the folder from
    // being empty, so the folder itself cannot be removed.
    ImmutableFile stuck(folder + "/pinned.bin");
    if (!stuck.isSet()) GTEST_SKIP() << "this file system or user cannot mark a file immutable";

    engine.temporaryStorage().cleanTemporaryStorage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.temporaryStorage().isTemporaryStorageCleanupRunning(); }, 60'000));
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo::exists(folder));
    // Only the file that went on its own counts; the folder stays, so its removed child does not.
    EXPECT_EQ(engine.temporaryStorage().temporaryStorageCleanupMessage(),
              sharedByteCountFormatter().string(700) + " temizlendi, 1 öğe silinemedi.");
    EXPECT_EQ(engine.temporaryStorage().temporaryStorageCleanupOutcome(),
              TemporaryStorageCleanupOutcome::partialFailure);
}

// The in-use state covers all verifications together: the second start adds no signal, ending the
// first changes nothing while the second runs, and cancelling the rest gives the second and last
// signal.
TEST_F(TemporaryStorageCleanupTest, BackgroundVerificationsAreFollowedLive) {
    ArchiveEngine& engine = makeEngine();
    QSignalSpy owners(&engine.temporaryStorage(), &TemporaryStorageController::temporaryStorageInUseChanged);
    const TaskHandle first = engine.creation().startBackgroundVerification("single:/k/a.nv");
    const TaskHandle second = engine.creation().startBackgroundVerification("batch:/k");
    EXPECT_EQ(owners.count(), 1);  // only real changes
    engine.creation().finishBackgroundVerification("single:/k/a.nv", first);
    EXPECT_TRUE(engine.temporaryStorage().isTemporaryStorageInUse());
    engine.closing().cancelAllTasks();
    EXPECT_FALSE(engine.temporaryStorage().isTemporaryStorageInUse());
    EXPECT_EQ(owners.count(), 2);
}

TEST_F(TemporaryStorageCleanupTest, TheTemporaryRootIsMeasuredOnTheGeneralWorkerAndPublishedAfter) {
    ArchiveEngine& engine = makeEngine();
    // Lets work queued while the engine was built finish first, so that its results are not
    // counted by the spy below.
    drainGeneralWorker(engine);
    temporaryFile("Measured", 1500);
    std::promise<void> gate = holdGeneralWorker(engine);
    QSignalSpy usage(&engine.temporaryStorage(), &TemporaryStorageController::temporaryStorageUsageChanged);
    engine.temporaryStorage().remeasureTemporaryStorage();  // returns although the worker is busy
    // Delivers whatever is queued for this thread; with the worker still held, no new figure may
    // have been published.
    QCoreApplication::processEvents();
    EXPECT_EQ(usage.count(), 0);
    // Opened before the drain, which needs the worker to be free to get through its queue.
    gate.set_value();
    drainGeneralWorker(engine);
    EXPECT_EQ(usage.count(), 1);
    EXPECT_EQ(engine.temporaryStorage().temporaryStorageUsage(), FileService::temporaryStorageUsage());
}

// The clean-up and the sweep at start walk and overwrite the disk on the general worker, in line behind
// what is queued there, so they never race a secure removal of the same folder.
TEST_F(TemporaryStorageCleanupTest, CleanUpsRunOnTheGeneralWorkerInLine) {
    // The running flag rises at the request, not when the worker gets to it: while the worker is
    // held, the clean-up counts as running although the file is untouched.
    ArchiveEngine& engine = makeEngine();
    drainGeneralWorker(engine);
    const QString item = temporaryFile("Waiting", 700);
    std::promise<void> gate = holdGeneralWorker(engine);
    engine.temporaryStorage().cleanTemporaryStorage();
    QTest::qWait(50);
    EXPECT_TRUE(engine.temporaryStorage().isTemporaryStorageCleanupRunning());
    EXPECT_TRUE(QFileInfo::exists(item));
    gate.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.temporaryStorage().isTemporaryStorageCleanupRunning(); }, 60'000));
    EXPECT_FALSE(QFileInfo::exists(item));
}

TEST_F(TemporaryStorageCleanupTest, TheSettingsWindowsAssignmentsReachTheState) {
    ArchiveEngine& engine = makeEngine();
    const QString item = temporaryFile("Measured", 900);
    engine.temporaryStorage().remeasureTemporaryStorage();
    drainGeneralWorker(engine);
    EXPECT_EQ(engine.temporaryStorage().temporaryStorageUsage(), FileService::temporaryStorageUsage());
    // A lower bound only, as the total covers the whole temporary root and not just this file.
    EXPECT_GE(engine.temporaryStorage().temporaryStorageUsage().totalBytes, 900);

    // The stored key and the list in memory are filled separately, so the checks below show that
    // clearing empties both.
    store().setValue("recentVaults", QByteArray("[]"));
    HistoryControllerTestPeer::setRecentVaults(engine.history(), {RecentVault{"/k/a.nv", "a.nv", {}, {}}});
    engine.history().clearRecentVaults();
    EXPECT_TRUE(engine.history().recentVaults().isEmpty());
    EXPECT_FALSE(store().contains("recentVaults"));

    OperationPerformanceMetric figure;
    figure.title = "İşlem";
    OperationControllerTestPeer::setRecentPerformanceMetrics(engine.operations(), {figure});
    engine.operations().clearPerformanceMetrics();
    EXPECT_TRUE(engine.operations().recentPerformanceMetrics().isEmpty());
    QFile::remove(item);
}

TEST_F(TemporaryStorageCleanupTest, ASweepThatRemovesNothingLeavesTheMessage) {
    ArchiveEngine& engine = makeEngine();
    const QString young = temporaryFile("Young", 500);
    // A message put there beforehand makes the difference visible between a sweep that leaves it
    // alone and one that clears or replaces it.
    TemporaryStorageControllerTestPeer::setTemporaryStorageCleanupMessage(engine.temporaryStorage(),
                                                                          QStringLiteral("önceki"));
    engine.temporaryStorage().sweepStaleTemporaryItems();
    // The sweep runs on the general worker; its result is then queued for this thread: take it.
    drainGeneralWorker(engine);
    EXPECT_TRUE(QFileInfo::exists(young));
    EXPECT_EQ(engine.temporaryStorage().temporaryStorageCleanupMessage(), "önceki");
    EXPECT_EQ(engine.temporaryStorage().temporaryStorageUsage(), FileService::temporaryStorageUsage());
    QFile::remove(young);
}

// With nuvra-finish-overwrite missing (a broken install), a stop frees what it leaves of decrypted files without
// its overwrite: the application tells it once, when the stop's removal ends, and never again in the process
// (later stops, the sweep).
TEST_F(TemporaryStorageCleanupTest, AMissingFinishingProgramIsToldOnce) {
    ArchiveEngine& engine = makeEngine();
    drainGeneralWorker(engine);
    // The folder does not exist either, so the program cannot be started.
    const QString missing = folder() + QStringLiteral("/missing/nuvra-finish-overwrite");
    const auto stop = [&] {
        // The failure is not handed to the engine: this static call knows nothing of it, and the
        // alert appears only once the measurement that follows has gone through the worker and
        // back.
        EXPECT_FALSE(OverwriteFinisher::start(missing).has_value());
        engine.temporaryStorage().remeasureTemporaryStorage();  // where every flow's stop ends
        drainGeneralWorker(engine);
    };
    stop();
    const std::optional<AppAlert> alert = engine.operations().appAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Güvenli temizleme");
    EXPECT_EQ(alert->message, "Üzerine yazma programı başlatılamadı (" + missing +
                                  "); durdurulan işlerin bıraktığı şifresi çözülmüş dosyalar üzerine yazılmadan "
                                  "siliniyor.");
    // Dismissed so that an alert found at the end could only be a new one.
    engine.operations().dismissAlert();

    // The same failure a second time, then the sweep and a full clean-up: each is another occasion
    // to raise the alert, and none may.
    stop();
    engine.temporaryStorage().sweepStaleTemporaryItems();
    drainGeneralWorker(engine);
    engine.temporaryStorage().cleanTemporaryStorage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.temporaryStorage().isTemporaryStorageCleanupRunning(); }, 60'000));
    EXPECT_FALSE(engine.operations().appAlert().has_value()) << engine.operations().appAlert()->message.toStdString();
}

}  // namespace
}  // namespace nuvra
