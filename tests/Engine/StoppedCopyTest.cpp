// A health check or a comparison stopped by the user while it holds a decrypted copy of a vault (being written,
// or whole and waiting to be removed): the copy loses its name before anything overwrites it, so a kill right
// after the stop leaves nothing decrypted under a name. Each copy's watch reports the unlink (its link count
// changing) and every write, in the order they came.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoroTask>
#include <QElapsedTimer>
#include <functional>

#include "Engine/Health/HealthController.h"
#include "Engine/Health/VaultComparisonRequest.h"
#include "Engine/LargeVaultFixture.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Session/VaultClosing.h"
#include "FileService/Files/UniqueFd.h"
#include "support/FileEvents.h"
#include "support/WorkerGate.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

using testsupport::FileEvents;

// Large enough that its decryption is still writing when the test stops it.
constexpr qint64 kLargeBytes = 256LL << 20;


class StoppedCopyTest : public testing::LargeVaultFixture {
protected:
    // The largest plain file of the temporary root that was not there `before`; empty while there is none.
    static QString newTemporaryFile(const QStringList& before) {
        QString largest;
        for (const QString& name : temporaryItems()) {
            const QFileInfo info(QDir(FileService::temporaryRoot()).filePath(name));
            if (before.contains(name) || !info.isFile()) continue;
            if (largest.isEmpty() || info.size() > QFileInfo(largest).size()) largest = info.filePath();
        }
        return largest;
    }

    // Waits for the stopped flow to end and for what it queued on the general worker.
    static void settleAfterStop(ArchiveEngine& engine, QCoro::Task<>& running) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.operations().isProcessing(); }, 60'000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return running.isReady(); }, 60'000));
        engine.workers().background().run(CancellationToken(), [] {}).waitForFinished();
    }

};

const auto wrapped = [](auto task) -> QCoro::Task<> { co_await task; };

// Cancelled while the copy is being written: the decryption ends, and its partial copy goes as a stop's, its
// name first and then its overwrite (a write after the unlink; a plain removal writes only before it).
TEST_F(StoppedCopyTest, ACopyCancelledWhileDecryptedLosesItsNameBeforeItsOverwrite) {
    const QString vault = largeVault(kLargeBytes);
    ASSERT_TRUE(QFileInfo::exists(vault));
    const QString bareVault = largeVaultWithoutCatalog(vault);
    ASSERT_TRUE(QFileInfo::exists(bareVault));
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(ArchiveEngine&)> start;
    };
    const Case cases[] = {
        {"a health check decrypting its own copy",
         [](ArchiveEngine& e) -> QCoro::Task<> {
             e.health().startHealthCheck();
             co_return;
         }},
        // A second vault without a catalog is decrypted whole to read its manifest.
        {"a comparison decrypting the second vault", [&](ArchiveEngine& e) {
             return wrapped(e.health().compareVaults(
                 VaultComparisonRequest{bareVault, testing::secret(QStringLiteral("ana şifre")), {}}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveEngine& engine = makeEngine();
        open(engine, vault, QStringLiteral("ana şifre"));
        ASSERT_TRUE(engine.openVault().isPreviewMode());
        ASSERT_FALSE(engine.openVault().activeDecryptedArchiveURL());
        const QStringList before = temporaryItems();

        QCoro::Task<> running = c.start(engine);
        QString copy;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !(copy = newTemporaryFile(before)).isEmpty() && QFileInfo(copy).size() >= (16LL << 20); },
            120'000));
        FileEvents events;
        const int watch = events.watch(copy, IN_MODIFY | IN_ATTRIB);
        ASSERT_GE(watch, 0);
        const UniqueFd kept(::open(QFile::encodeName(copy).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(kept);

        QElapsedTimer stop;
        stop.start();
        engine.closing().cancelCurrentOperation();
        settleAfterStop(engine, running);
        std::printf("[ %s ] the stop ended after %lld ms\n", c.name, (long long)stop.elapsed());
        EXPECT_FALSE(QFileInfo::exists(copy));
        struct stat status {};
        ASSERT_EQ(::fstat(kept.get(), &status), 0);
        ASSERT_LT(qint64(status.st_size), kLargeBytes) << "the decryption was not stopped";

        // The overwrite may go on in a program of its own after the stop.
        std::vector<FileEvents::Event> seen;
        const auto writtenAfterUnlink = [&] {
            for (const FileEvents::Event& event : events.take()) seen.push_back(event);
            const auto unlink = std::find_if(seen.begin(), seen.end(),
                                             [](const FileEvents::Event& e) { return e.mask == IN_ATTRIB; });
            return unlink != seen.end() && std::any_of(unlink, seen.end(), [](const FileEvents::Event& e) {
                       return e.mask == IN_MODIFY;
                   });
        };
        EXPECT_TRUE(QTest::qWaitFor(writtenAfterUnlink, 30'000)) << "the copy was overwritten while it had its name";
        engine.closing().lockVault();
    }
}

// The second vault's copy is whole and its removal waits its turn when the user cancels: the removal does not
// overwrite it under its name, it is abandoned as a stop's, its first event the unlink.
TEST_F(StoppedCopyTest, AComparisonCancelledBeforeItRemovesTheSecondVaultsCopyAbandonsIt) {
    const QString source = stage(QStringLiteral("Belgeler"), {{"a.txt", "birinci dosya\n"},
                                                              {"alt/b.bin", QByteArray(600'000, '\x05')}});
    const QString vault = pack(request(QStringLiteral("Kasa.nv"), {source}));
    const QString bareVault = withoutCatalog(vault);
    ArchiveEngine& engine = makeEngine();
    open(engine, vault, QStringLiteral("ana şifre"));
    ASSERT_TRUE(engine.openVault().isPreviewMode());
    const QStringList before = temporaryItems();
    ArchiveBackgroundWorker& worker = engine.workers().background();

    QCoro::Task<> running = wrapped(engine.health().compareVaults(
        VaultComparisonRequest{bareVault, testing::secret(QStringLiteral("ana şifre")), {}}));
    // The second vault is decrypted; the flow has not resumed yet.
    worker.run(CancellationToken(), [] {}).waitForFinished();
    const QString copy = newTemporaryFile(before);
    ASSERT_FALSE(copy.isEmpty());
    FileEvents events;
    ASSERT_GE(events.watch(copy, IN_MODIFY | IN_ATTRIB), 0);
    {
        testing::WorkerGate hold(worker);
        QTest::qWait(300);  // the flow resumes and queues the copy's removal behind the hold
        ASSERT_TRUE(QFileInfo::exists(copy));
        engine.closing().cancelCurrentOperation();
    }
    settleAfterStop(engine, running);
    EXPECT_FALSE(QFileInfo::exists(copy));
    const std::vector<FileEvents::Event> seen = events.take();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().mask, quint32(IN_ATTRIB)) << "the copy was written to while it had its name";
}

}  // namespace
}  // namespace nuvra
