// What a killed run left (a decrypted working copy in the temporary root, an extraction's partial beside its
// destination) loses its name as the next start sweeps, and its overwrite is handed to
// nuvra-finish-overwrite as a stop's is: the start itself writes none of it. A stop that cannot hand its
// rest over, or a start that finds the program missing, says so once.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStringList>
#include <QUuid>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include "FileService/Extraction/InFlightPartialJournal.h"
#include "FileService/FileService.h"
#include "FileService/Temporary/OverwriteHandOff.h"
#include "TemporaryBaseFixture.h"
#include "support/StoppedProbe.h"

namespace nuvra {
namespace {

// The characters this process has written so far (every thread's, any file).
qint64 writtenByThisProcess() {
    for (const QByteArray& line : testsupport::readFile(QStringLiteral("/proc/self/io")).split('\n'))
        if (line.startsWith("wchar: ")) return line.mid(7).toLongLong();
    return -1;
}

class LaunchSweepTest : public TemporaryBaseFixture {
protected:
    static constexpr qint64 kSize = qint64(24) << 20;

    QString destination() const { return scratch() + QStringLiteral("/Dışa Aktarılan"); }

    // A process that, as a killed export leaves them, makes a decrypted working copy in the root and an
    // extraction's partial beside its destination, and dies without a word. Gives both paths.
    QStringList killedExport() {
        EXPECT_TRUE(QDir().mkpath(destination()));
        // Named as this service names its items, but not by this process (which keeps its own for 12 hours).
        const QString copy = FileService::temporaryRoot() + QStringLiteral("/preview-materialized-") +
                             QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".zip");
        const QByteArray run = InFlightPartialJournal::newExtractionRun();
        const QString partial =
            destination() + u'/' + QString::fromLatin1(InFlightPartialJournal::extractionPartialName(run, 0));
        inAProcessThatDies([&] {
            // Held to the end: the process dies before its entry could remove the record.
            new InFlightPartialJournal::Entry(InFlightPartialJournal::recordExtraction(destination(), run));
            for (const QString& path : {copy, partial}) {
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(kSize, 'p')) != kSize) return false;
            }
            return true;
        });
        return {copy, partial};
    }
};

TEST_F(LaunchSweepTest, TheNamesGoAtOnceAndTheOverwriteIsHandedOver) {
    const QStringList left = killedExport();
    std::vector<UniqueFd> readers;
    for (const QString& path : left) {
        ASSERT_TRUE(exists(path)) << path.toStdString();
        readers.emplace_back(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(readers.back());
    }

    const qint64 writtenBefore = writtenByThisProcess();
    ASSERT_GE(writtenBefore, 0);
    const TemporaryCleanupResult result = FileService::sweepAtLaunch();
    const qint64 written = writtenByThisProcess() - writtenBefore;

    for (const QString& path : left) EXPECT_FALSE(exists(path)) << path.toStdString();
    EXPECT_EQ(QDir(rootPath()).entryList({QStringLiteral("partial-journal.*")}, QDir::Files | QDir::Hidden),
              QStringList());
    EXPECT_EQ(result.removedCount, 2);
    EXPECT_EQ(result.bytesFreed, 2 * kSize);
    EXPECT_EQ(result.failedCount, 0);
    // The start wrote (next to) none of the 48 MiB an overwrite takes: another process does it.
    EXPECT_LT(written, kSize / 8);
    for (std::size_t i = 0; i < readers.size(); ++i)
        EXPECT_TRUE(overwrittenWithin(readers[i].get(), QByteArray(kSize, 'p'), std::chrono::seconds(60))) << i;
}

// A killed extraction into the root leaves a tree of more files than a collection holds at once: each is
// overwritten all the same.
TEST_F(LaunchSweepTest, EveryFileOfALargeTreeIsOverwritten) {
    const QString tree = FileService::temporaryRoot() + QStringLiteral("/vault-extract-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/Belgeler")));
    const QByteArray plain = QByteArray("düz metin ").repeated(400);
    std::vector<UniqueFd> readers;
    for (int i = 0; i < 300; ++i) {
        const QString file = tree + QStringLiteral("/Belgeler/not-%1.txt").arg(i);
        writeFile(file, plain);
        readers.emplace_back(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(readers.back());
    }
    const TemporaryCleanupResult result = FileService::sweepAtLaunch();
    EXPECT_FALSE(exists(tree));
    EXPECT_EQ(result.removedCount, 1);
    EXPECT_EQ(result.failedCount, 0);
    // One generous bound for all, against a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::size_t left = readers.size();
    while (left > 0 && std::chrono::steady_clock::now() < deadline) {
        std::erase_if(readers, [&](const UniqueFd& reader) {
            return overwrittenWithin(reader.get(), plain, std::chrono::seconds(0));
        });
        left = readers.size();
        if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(left, 0u) << "files never overwritten";
}

// Two other instances in processes of their own, one killed and one running (a packing): the start takes the
// killed one's leftovers at once, and leaves the running one's until it has ended too.
TEST_F(LaunchSweepTest, AnEndedInstancesLeftoversGoWhileAnotherRuns) {
    FileService::temporaryRoot();
    const auto itemOf = [this](const QString& prefix) {
        const QStringList items = QDir(rootPath()).entryList({prefix + "-*"}, QDir::Files);
        return items.size() == 1 ? rootPath() + u'/' + items.front() : QString();
    };
    const pid_t running = testsupport::runUntilStopped({NUVRA_TEMPORARY_PROBE, "item", "packing"});
    const pid_t killed = testsupport::runUntilStopped({NUVRA_TEMPORARY_PROBE, "item", "export"});
    ASSERT_GT(running, 0);
    ASSERT_GT(killed, 0);
    const QString packing = itemOf("packing"), exported = itemOf("export");
    ASSERT_FALSE(packing.isEmpty());
    ASSERT_FALSE(exported.isEmpty());
    testsupport::killAndReap(killed);

    TemporaryCleanupResult result = FileService::sweepAtLaunch();
    EXPECT_EQ(result.removedCount, 1);
    EXPECT_FALSE(exists(exported));
    EXPECT_EQ(readFile(packing), "decrypted");

    testsupport::killAndReap(running);
    result = FileService::sweepAtLaunch();
    EXPECT_EQ(result.removedCount, 1);
    EXPECT_FALSE(exists(packing));
}

// Each instance's lock file goes with it: the instance removes its own as it ends, and a sweep those of instances
// that were killed; a running instance's stays, whatever the sweeps.
TEST_F(LaunchSweepTest, AnInstancesLockFileGoesWithIt) {
    FileService::temporaryRoot();
    const auto lockFiles = [this] { return QDir(basePath()).entryList({QStringLiteral("Nuvra.*.lock")}, QDir::Files); };
    const QStringList own = lockFiles();
    ASSERT_EQ(own.size(), 1);
    const pid_t ending = testsupport::runUntilStopped({NUVRA_TEMPORARY_PROBE, "attach"});
    const pid_t killed = testsupport::runUntilStopped({NUVRA_TEMPORARY_PROBE, "attach"});
    const pid_t running = testsupport::runUntilStopped({NUVRA_TEMPORARY_PROBE, "attach"});
    ASSERT_TRUE(ending > 0 && killed > 0 && running > 0);
    EXPECT_EQ(lockFiles().size(), 4);

    ASSERT_EQ(::kill(ending, SIGCONT), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(ending, &status, 0), ending);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(lockFiles().size(), 3) << "an instance that ended left its lock file";

    testsupport::killAndReap(killed);
    FileService::sweepAtLaunch();
    const QStringList afterKill = lockFiles();
    EXPECT_EQ(afterKill.size(), 2) << "a killed instance's lock file outlived the sweep";
    EXPECT_TRUE(afterKill.contains(own.front()));

    FileService::sweepAtLaunch();
    EXPECT_EQ(lockFiles(), afterKill) << "a running instance's lock file was taken";
    testsupport::killAndReap(running);
    FileService::sweepAtLaunch();
    EXPECT_EQ(lockFiles(), own);
}

// Once a process, in the log and to the user: a start that finds the program missing, and every stop after it
// that cannot hand its rest over, meet the same broken install. (The engine's tests see a stop's failed
// hand-off told; this program's process meets the missing program at its start.)
TEST(OverwriteHandOff, AMissingFinishingProgramIsSaidOnce) {
    // Off the user's terminal unless asked for: the user is told in their language by whoever takes it.
    QLoggingCategory::setFilterRules(QStringLiteral("com.zelvosoftware.archive.SecureRemoval.info=true"));
    static QStringList warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
            if (QByteArrayView(context.category) == "com.zelvosoftware.archive.SecureRemoval") warnings << message;
        });
    checkOverwriteFinisher();  // the built program is there
    EXPECT_EQ(takeUnstartedOverwriteFinisher(), std::nullopt);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();

    const QString missing = QStringLiteral("/nonexistent/libexec/nuvra/nuvra-finish-overwrite");
    checkOverwriteFinisher(missing);
    for (int stop = 0; stop < 3; ++stop) EXPECT_FALSE(OverwriteFinisher::start(missing).has_value());
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules({});
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings.front().contains(missing)) << warnings.front().toStdString();
    EXPECT_EQ(takeUnstartedOverwriteFinisher(), missing);
    EXPECT_EQ(takeUnstartedOverwriteFinisher(), std::nullopt) << "told more than once";
    EXPECT_EQ(unstartedOverwriteFinisherNotice(missing),
              "Üzerine yazma programı başlatılamadı (" + missing +
                  "); durdurulan işlerin bıraktığı şifresi çözülmüş dosyalar üzerine yazılmadan siliniyor.");
}

}  // namespace
}  // namespace nuvra
