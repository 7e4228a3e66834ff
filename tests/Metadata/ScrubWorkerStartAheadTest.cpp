// A child started ahead (when files are staged, when the tool begins) loads its libraries beside its
// parent's own work: the first file is read by it instead of waiting for a start of its own, and a child
// that cannot start, or whose pool goes away meanwhile, leaves nothing behind.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <thread>

#include "Metadata/Isolation/IsolatedMetadataSanitizer.h"
#include "Metadata/Isolation/ReadingChildProcess.h"
#include "Metadata/Isolation/ReadingChildProgram.h"
#include "Metadata/MetadataSanitizer.h"
#include "Metadata/MetadataTestSupport.h"
#include "Metadata/PdfSamples.h"

namespace nuvra {
namespace {

constexpr auto kStartWait = std::chrono::seconds(30);

class ScrubWorkerStartAheadTest : public TemporaryBaseFixture {
protected:
    static ReadingChildSettings settingsFor(QString program, std::size_t childCount) {
        ReadingChildSettings settings;
        settings.program = std::move(program);
        settings.childCount = childCount;
        return settings;
    }
    QString document() const {
        const QString file = scratch() + QStringLiteral("/report.pdf");
        metadatatest::PdfSample sample;
        sample.pages = 1;
        sample.info = {{"/Title", "(Gizli Rapor)"}};
        metadatatest::writePdf(file, sample);
        return file;
    }
    QStringList workFolders() const {
        return QDir(rootPath())
            .entryList({QString(ReadingChildProcess::kWorkFolderPrefix) + u'*'}, QDir::Dirs | QDir::Hidden);
    }
    // The processes this one started that still exist, zombies among them.
    static int childProcesses() {
        int children = 0;
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly)) continue;
            // pid (comm) state ppid ...: the name may hold spaces, so the fields are counted after its ')'.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1].toInt() == ::getpid()) ++children;
        }
        return children;
    }
    // The pool's idle children once `count` of them wait, or what waits after the start's time is up.
    static std::vector<pid_t> idleOnce(const ReadingChildPool& pool, std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + kStartWait;
        while (pool.idleProcessIds().size() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return pool.idleProcessIds();
    }
};

// Started ahead, the child is ready before any request, serves the first one, and stays the pool's only
// child: neither a request arriving during its start nor a second start ahead starts another, however
// many children the pool may have.
TEST_F(ScrubWorkerStartAheadTest, TheChildStartedAheadServesTheFirstRequests) {
    const QString file = document();
    const MetadataSanitizer inProcess;
    const auto mode = MetadataProtectionMode::standard;
    for (const bool askAtOnce : {true, false}) {
        SCOPED_TRACE(askAtOnce ? "asked during its start" : "asked once it is ready");
        const auto pool = std::make_shared<ReadingChildPool>(settingsFor(ReadingChildProgram::path(), 4));
        const IsolatedMetadataSanitizer sanitizer(pool);
        pool->startAhead();
        std::optional<pid_t> ready;
        if (!askAtOnce) {
            const std::vector<pid_t> idle = idleOnce(*pool, 1);
            ASSERT_EQ(idle.size(), 1u);
            ready = idle.front();
            pool->startAhead();
        }
        EXPECT_EQ(sanitizer.auditEntry(file, QStringLiteral("a/report.pdf"), mode),
                  inProcess.auditEntry(file, QStringLiteral("a/report.pdf"), mode));
        EXPECT_TRUE(sanitizer.carriesMetadata(file, mode));
        const std::vector<pid_t> idle = pool->idleProcessIds();
        ASSERT_EQ(idle.size(), 1u);
        if (ready) EXPECT_EQ(idle.front(), *ready);
        EXPECT_EQ(workFolders().size(), 1);
    }
}

// Through the sanitizer: files about to be read start a child of the pictures' and documents' pool, never
// one of the movies' (whose start, with FFmpeg's libraries, is paid only for a movie).
TEST_F(ScrubWorkerStartAheadTest, PreparingForFilesStartsOnlyThePicturesAndDocumentsChild) {
    const auto pool = std::make_shared<ReadingChildPool>(settingsFor(ReadingChildProgram::path(), 2));
    const auto moviePool = std::make_shared<ReadingChildPool>(settingsFor(ReadingChildProgram::moviePath(), 2));
    const IsolatedMetadataSanitizer sanitizer(pool, moviePool);
    sanitizer.prepareForFiles();
    EXPECT_EQ(idleOnce(*pool, 1).size(), 1u);
    EXPECT_TRUE(moviePool->idleProcessIds().empty());
}

// A pool that goes while its child is still starting stops it at once: no child and no work folder stay.
// A child that cannot start at all leaves the request to try its own, which names the file as unchecked.
TEST_F(ScrubWorkerStartAheadTest, AStartAheadThatCannotFinishLeavesNothing) {
    {
        const int before = childProcesses();
        auto pool = std::make_shared<ReadingChildPool>(settingsFor(ReadingChildProgram::path(), 2));
        pool->startAhead();
        QElapsedTimer timer;
        timer.start();
        pool.reset();
        EXPECT_LT(timer.elapsed(), 60'000);  // against a hang only: the start is stopped, not awaited
        EXPECT_EQ(childProcesses(), before);
        EXPECT_TRUE(workFolders().isEmpty()) << workFolders().join(u' ').toStdString();
    }
    {
        const QString missing = scratch() + QStringLiteral("/no-such-worker");
        const auto pool = std::make_shared<ReadingChildPool>(settingsFor(missing, 2));
        const IsolatedMetadataSanitizer sanitizer(pool);
        pool->startAhead();
        const QString file = document();
        const auto entry = sanitizer.auditEntry(file, QFileInfo(file).fileName(), MetadataProtectionMode::standard);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->detectedTags, std::vector<QString>{QStringLiteral("Üst Veri Denetlenemedi")});
        EXPECT_TRUE(pool->idleProcessIds().empty());
        EXPECT_TRUE(workFolders().isEmpty()) << workFolders().join(u' ').toStdString();
    }
}

}  // namespace
}  // namespace nuvra
