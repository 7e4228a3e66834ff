// Files from outside are read in children of our own: what a hostile file costs stays in the child, a child
// that dies or overruns names its file "Üst Veri Denetlenemedi", and nothing it wrote is left.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <thread>

#include "FileService/FileService.h"
#include "Metadata/HostilePdfs.h"
#include "Metadata/Isolation/IsolatedMetadataSanitizer.h"
#include "Metadata/Isolation/ReadingChildProgram.h"
#include "Metadata/MetadataSanitizer.h"
#include "Metadata/MetadataTestSupport.h"
#include "Metadata/MovieFixtures.h"
#include "Metadata/PdfMetadata.h"
#include "Metadata/PdfSamples.h"
#include "Metadata/PictureFixtures.h"
#include "Metadata/VideoMetadata.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveErrors.h"
#include "support/TemporaryRootLeftovers.h"

namespace nuvra {
namespace {

using testsupport::archiveErrorOf;

const QString kNotChecked = QStringLiteral("Üst Veri Denetlenemedi");
constexpr long kPeakKibibytes = 600 * 1024;

class ScrubWorkerIsolationTest : public TemporaryBaseFixture {
protected:
    static ReadingChildSettings settings() {
        ReadingChildSettings settings;
        settings.program = ReadingChildProgram::path();
        settings.childCount = 2;
        // Small enough that a bomb reaches it in a moment, large enough for any ordinary sample.
        settings.limits.memoryBytes = std::uint64_t(160) << 20;
        return settings;
    }
    // A worker that aborts on crash.pdf and never answers on stalled.pdf, as a broken decoder would.
    static ReadingChildSettings faultySettings() {
        ReadingChildSettings faulty = settings();
        faulty.program = QStringLiteral(NUVRA_FAULTY_WORKER);
        return faulty;
    }
    static ReadingChildSettings movieSettings() {
        ReadingChildSettings movies = settings();
        movies.program = ReadingChildProgram::moviePath();
        return movies;
    }
    QString path(const char* name) const { return scratch() + u'/' + QLatin1String(name); }
    QString copyPath() const { return rootPath() + QStringLiteral("/copy.pdf"); }
    QString documentWithFields(const char* name) const {
        const QString file = path(name);
        metadatatest::PdfSample sample;
        sample.pages = 1;
        sample.info = {{"/Title", "(Gizli Rapor)"}};
        metadatatest::writePdf(file, sample);
        return file;
    }
    // A file the faulty worker stalls on, as a decoder would on one that never ends.
    QString stalledFile() const { return documentWithFields("stalled.pdf"); }
    // What the root holds besides the work folders of the children still waiting for a request.
    QStringList leftInRoot(const ReadingChildPool& pool) const {
        QStringList left =
            QDir(rootPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const qsizetype workFolders = std::count_if(left.cbegin(), left.cend(), testsupport::isReadingChildWorkFolder);
        EXPECT_EQ(workFolders, qsizetype(pool.idleProcessIds().size()));
        left.removeIf(testsupport::isReadingChildWorkFolder);
        return left;
    }
    void expectNotChecked(const IsolatedMetadataSanitizer& sanitizer, const QString& file) const {
        for (const auto mode : {MetadataProtectionMode::standard, MetadataProtectionMode::aggressive}) {
            SCOPED_TRACE(int(mode));
            const auto entry = sanitizer.auditEntry(file, QFileInfo(file).fileName(), mode);
            ASSERT_TRUE(entry.has_value());
            EXPECT_EQ(entry->detectedTags, std::vector<QString>{kNotChecked});
            EXPECT_EQ(archiveErrorOf([&] { sanitizer.sanitizeMetadata(file, copyPath(), mode); }),
                      ArchiveError::metadataSanitizationFailed);
            EXPECT_FALSE(QFileInfo::exists(copyPath()));
        }
    }
};

long peakKibibytes(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

// The shapes that parse into millions of objects (a few kilobytes of object stream, or an array or an
// information dictionary of many megabytes after a stray byte between the objects) and the earlier bombs:
// each is "not checked" in both modes, save the page deflated twice, which is copied as stored. One child
// under the application's own limits answers them all (none had to be stopped), and neither this process
// nor the child ever holds 600 MB.
TEST_F(ScrubWorkerIsolationTest, HostileDocumentsAreAnsweredWithinTheLimits) {
    const QString kDocumentFields = QStringLiteral("PDF Belge Bilgileri");
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        qint64 atMostBytes;
        QString label;
    } cases[] = {
        {"stray-hex.pdf", [](const QString& file) { metadatatest::writePdfWithHiddenInfoArray(file, 15, "<a "); },
         16 << 10, kNotChecked},
        {"stray-comment.pdf", [](const QString& file) { metadatatest::writePdfWithHiddenInfoArray(file, 15, "%x "); },
         16 << 10, kNotChecked},
        {"stray-string.pdf", [](const QString& file) { metadatatest::writePdfWithHiddenInfoArray(file, 15, "( "); },
         16 << 10, kNotChecked},
        {"long-keywords.pdf", [](const QString& file) { metadatatest::writePdfWithLongInfoArray(file, 15); }, 16 << 10,
         kNotChecked},
        {"array-after-stray-string.pdf",
         [](const QString& file) { metadatatest::writePdfWithStrayByteBeforeLongArray(file, 15, "("); }, 16 << 20,
         kNotChecked},
        {"dictionary-after-stray-string.pdf",
         [](const QString& file) { metadatatest::writePdfWithStrayByteBeforeLargeInfo(file, 2'000'000, "("); },
         23 << 20, kNotChecked},
        {"chained-cross-references.pdf",
         [](const QString& file) { metadatatest::writePdfWithChainedCrossReferences(file, 300, 30'000); }, 1 << 20,
         kNotChecked},
        {"twice-deflated-page.pdf",
         [](const QString& file) { metadatatest::writePdfWithTwiceDeflatedContents(file, quint64(4) << 30); }, 64 << 10,
         kDocumentFields},
    };
    ReadingChildSettings ownLimits = settings();
    ownLimits.childCount = 1;
    ownLimits.limits = ReadingChildLimits{};
    {
        const auto pool = std::make_shared<ReadingChildPool>(ownLimits);
        const IsolatedMetadataSanitizer sanitizer(pool);
        std::set<pid_t> children;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QString file = path(c.name);
            c.make(file);
            ASSERT_LT(QFileInfo(file).size(), c.atMostBytes);
            if (c.label == kNotChecked) {
                expectNotChecked(sanitizer, file);
            } else {
                for (const auto mode : {MetadataProtectionMode::standard, MetadataProtectionMode::aggressive}) {
                    const auto entry = sanitizer.auditEntry(file, QFileInfo(file).fileName(), mode);
                    ASSERT_TRUE(entry.has_value());
                    EXPECT_EQ(entry->detectedTags, std::vector<QString>{c.label});
                    ASSERT_TRUE(sanitizer.sanitizeMetadata(file, copyPath(), mode));
                    EXPECT_TRUE(pdfMetadataTags(copyPath(), true).isEmpty());
                    QFile::remove(copyPath());
                }
            }
            EXPECT_TRUE(leftInRoot(*pool).isEmpty()) << leftInRoot(*pool).join(u' ').toStdString();
            for (const pid_t child : pool->idleProcessIds()) children.insert(child);
            QFile::remove(file);
        }
        EXPECT_EQ(children.size(), 1u) << "a child was stopped by its limits";
    }
    // Every child is reaped once its pool is gone, so the children's peak counts them all.
    EXPECT_LT(peakKibibytes(RUSAGE_SELF), kPeakKibibytes);
    EXPECT_LT(peakKibibytes(RUSAGE_CHILDREN), kPeakKibibytes);
}

// A child that crashes, or overruns its time on a file it cannot finish (a pipe that never gives a byte),
// names its file; what it wrote goes with it, and the next file is read by a new child.
TEST_F(ScrubWorkerIsolationTest, AChildThatDiesNamesItsFileAndANewOneServesTheNext) {
    ReadingChildSettings crashing = faultySettings();
    crashing.childCount = 1;
    ReadingChildSettings hurried = faultySettings();
    hurried.childCount = 1;
    hurried.limits.wallClockFloor = std::chrono::milliseconds(700);
    hurried.limits.wallClockPerMebibyte = std::chrono::milliseconds(0);
    const struct {
        const char* name;
        ReadingChildSettings settings;
        std::function<QString()> make;
    } cases[] = {
        {"crash.pdf", crashing, [this] { return documentWithFields("crash.pdf"); }},
        {"stalled.pdf", hurried, [this] { return stalledFile(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pool = std::make_shared<ReadingChildPool>(c.settings);
        const IsolatedMetadataSanitizer sanitizer(pool);
        const QString ordinary = documentWithFields("ordinary.pdf");
        ASSERT_TRUE(sanitizer.carriesMetadata(ordinary, MetadataProtectionMode::standard));
        ASSERT_EQ(pool->idleProcessIds().size(), 1u);
        const pid_t first = pool->idleProcessIds().front();

        expectNotChecked(sanitizer, c.make());
        EXPECT_TRUE(leftInRoot(*pool).isEmpty()) << leftInRoot(*pool).join(u' ').toStdString();
        EXPECT_NE(::kill(first, 0), 0) << "the child that failed still runs";

        ASSERT_TRUE(sanitizer.sanitizeMetadata(ordinary, copyPath(), MetadataProtectionMode::standard));
        EXPECT_TRUE(pdfMetadataTags(copyPath(), true).isEmpty());
        QFile::remove(copyPath());
        ASSERT_EQ(pool->idleProcessIds().size(), 1u);
        EXPECT_NE(pool->idleProcessIds().front(), first);
    }
}

// A child killed from outside while it writes its clean copy of a large picture: the picture is named,
// the half-written copy goes with the child's work folder, and the next file is read by a new child.
TEST_F(ScrubWorkerIsolationTest, AChildKilledWhileWritingItsCopyNamesItsFile) {
    ReadingChildSettings single = settings();
    single.childCount = 1;
    const auto pool = std::make_shared<ReadingChildPool>(single);
    const IsolatedMetadataSanitizer sanitizer(pool);
    const QString ordinary = documentWithFields("ordinary.pdf");
    ASSERT_TRUE(sanitizer.carriesMetadata(ordinary, MetadataProtectionMode::standard));
    ASSERT_EQ(pool->idleProcessIds().size(), 1u);
    const pid_t child = pool->idleProcessIds().front();
    const QStringList folders =
        QDir(rootPath()).entryList({QString(ReadingChildProcess::kWorkFolderPrefix) + u'*'}, QDir::Dirs);
    ASSERT_EQ(folders.size(), 1);
    const QDir workFolder(rootPath() + u'/' + folders.front());

    // Six million pixels of noise: the re-encoded copy takes a while to write.
    const QString picture = path("large.png");
    test::toolOutput(QStringLiteral("convert"),
                     {"-size", "3000x2000", "xc:gray", "+noise", "Random", "-set", "comment", "Gizli", picture});
    ASSERT_GT(QFileInfo(picture).size(), 8 << 20);

    // A copy written out too quickly for the poll to see it is made again: the kill must land while one is
    // being written, which a loaded machine may let slip past once or twice.
    bool killed = false;
    for (int attempt = 0; attempt < 8 && !killed; ++attempt) {
        std::atomic<bool> hit = false;
        std::atomic<bool> done = false;
        std::thread killer([&] {
            while (!done) {
                // Killed as soon as the copy is opened: an encoder may write it out in a few large pieces
                // just before it is renamed.
                if (!workFolder.entryList({QStringLiteral("clean-copy*")}, QDir::Files).isEmpty()) {
                    hit = ::kill(child, SIGKILL) == 0;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        const auto error = archiveErrorOf(
            [&] { sanitizer.sanitizeMetadata(picture, copyPath(), MetadataProtectionMode::aggressive); });
        done = true;
        killer.join();
        killed = hit;
        if (killed)
            EXPECT_EQ(error, ArchiveError::metadataSanitizationFailed);
        else
            QFile::remove(copyPath());
    }
    ASSERT_TRUE(killed) << "the copy was never seen being written";
    EXPECT_FALSE(QFileInfo::exists(copyPath()));
    EXPECT_FALSE(workFolder.exists());
    EXPECT_TRUE(leftInRoot(*pool).isEmpty()) << leftInRoot(*pool).join(u' ').toStdString();

    ASSERT_TRUE(sanitizer.sanitizeMetadata(ordinary, copyPath(), MetadataProtectionMode::standard));
    EXPECT_TRUE(pdfMetadataTags(copyPath(), true).isEmpty());
    ASSERT_EQ(pool->idleProcessIds().size(), 1u);
    EXPECT_NE(pool->idleProcessIds().front(), child);
}

// A cancelled job stops the child, which would wait on its pipe for good: the scrub ends cancelled and
// leaves nothing.
TEST_F(ScrubWorkerIsolationTest, CancellationStopsTheChildAtOnce) {
    const auto pool = std::make_shared<ReadingChildPool>(faultySettings());
    const IsolatedMetadataSanitizer sanitizer(pool);
    const QString file = stalledFile();

    CancellationToken token;
    const CancellationScope scope(token);
    QElapsedTimer sinceCancel;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sinceCancel.start();
        token.cancel();
    });
    EXPECT_THROW(sanitizer.sanitizeMetadata(file, copyPath(), MetadataProtectionMode::aggressive), TaskCancelled);
    const qint64 waited = sinceCancel.elapsed();
    canceller.join();
    EXPECT_LT(waited, 60'000);  // against a hang only
    EXPECT_FALSE(QFileInfo::exists(copyPath()));
    EXPECT_TRUE(leftInRoot(*pool).isEmpty()) << leftInRoot(*pool).join(u' ').toStdString();
}

// Ending the children (as the lock does) stops one at work too: its request ends at once, cancelled, and the
// child is gone by the time the asker is told, holding nothing of what it was given. The next request gets a
// new child.
TEST_F(ScrubWorkerIsolationTest, EndingTheChildrenStopsOneAtWork) {
    ReadingChildSettings single = faultySettings();
    single.childCount = 1;
    const auto pool = std::make_shared<ReadingChildPool>(single);
    const IsolatedMetadataSanitizer sanitizer(pool);
    const QString ordinary = documentWithFields("ordinary.pdf");
    ASSERT_TRUE(sanitizer.carriesMetadata(ordinary, MetadataProtectionMode::standard));
    ASSERT_EQ(pool->idleProcessIds().size(), 1u);
    const pid_t child = pool->idleProcessIds().front();

    const QString file = stalledFile();
    std::atomic<bool> cancelled = false;
    std::thread asking([&] {
        try {
            sanitizer.carriesMetadata(file, MetadataProtectionMode::standard);
        } catch (const TaskCancelled&) {
            cancelled = true;
        }
    });
    // Taken: the child is at work on the stalled file.
    for (int wait = 0; wait < 60'000 && !pool->idleProcessIds().empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(pool->idleProcessIds().empty());
    pool->endChildren();
    asking.join();
    EXPECT_NE(::kill(child, 0), 0) << "the child at work outlived its request";
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(leftInRoot(*pool).isEmpty()) << leftInRoot(*pool).join(u' ').toStdString();

    EXPECT_TRUE(sanitizer.carriesMetadata(ordinary, MetadataProtectionMode::standard));
    ASSERT_EQ(pool->idleProcessIds().size(), 1u);
    EXPECT_NE(pool->idleProcessIds().front(), child);
}

// A clean copy larger than a child may write (a decoder made to fill the disk): the child is killed as it
// writes past its limit, its file is one that cannot be read as its type, nothing of the copy stays, and the
// next file is read by a new child.
TEST_F(ScrubWorkerIsolationTest, ACopyLargerThanAChildMayWriteIsNamed) {
    ReadingChildSettings small = settings();
    small.childCount = 1;
    small.limits.fileBytesFloor = 64 << 10;
    small.limits.fileBytesPerInputByte = 0;
    const auto pool = std::make_shared<ReadingChildPool>(small);
    const IsolatedMetadataSanitizer sanitizer(pool);
    const QString picture = path("noise.png");
    test::toolOutput(QStringLiteral("convert"),
                     {"-size", "400x400", "xc:gray", "+noise", "Random", "-set", "comment", "Gizli", picture});
    ASSERT_GT(QFileInfo(picture).size(), qint64(small.limits.fileBytesFloor));

    for (const auto mode : {MetadataProtectionMode::standard, MetadataProtectionMode::aggressive}) {
        SCOPED_TRACE(int(mode));
        EXPECT_EQ(archiveErrorOf([&] { sanitizer.sanitizeMetadata(picture, copyPath(), mode); }),
                  ArchiveError::metadataSanitizationFailed);
        EXPECT_FALSE(QFileInfo::exists(copyPath()));
        EXPECT_TRUE(leftInRoot(*pool).isEmpty()) << leftInRoot(*pool).join(u' ').toStdString();
    }
    ASSERT_TRUE(
        sanitizer.sanitizeMetadata(documentWithFields("ordinary.pdf"), copyPath(), MetadataProtectionMode::standard));
    EXPECT_TRUE(pdfMetadataTags(copyPath(), true).isEmpty());
}

// Ordinary files get the answers they get in process, in the user's language, and a clean copy.
TEST_F(ScrubWorkerIsolationTest, OrdinaryFilesGetTheInProcessAnswers) {
    const auto pool = std::make_shared<ReadingChildPool>(settings());
    const IsolatedMetadataSanitizer isolated(pool);
    const MetadataSanitizer inProcess;
    const QString pdf = documentWithFields("report.pdf");
    const QString plain = path("plain.pdf");
    metadatatest::PdfSample untitled;
    untitled.pages = 1;
    metadatatest::writePdf(plain, untitled);
    const QString truncated = path("truncated.pdf");
    QFile::copy(pdf, truncated);
    QFile(truncated).resize(40);
    // Its packet is in an object nothing refers to: the child finds it as the mapped bytes show it.
    const QString unread = path("unread.pdf");
    metadatatest::writePdfWithUnreadObject(unread, metadatatest::UnreadPdfObject::unreferencedPacket, "Ayse Yilmaz");
    for (const QString& file : {pdf, plain, truncated, unread}) {
        for (const auto mode : {MetadataProtectionMode::standard, MetadataProtectionMode::aggressive}) {
            SCOPED_TRACE(file.toStdString());
            EXPECT_EQ(isolated.auditEntry(file, QStringLiteral("a/b.pdf"), mode),
                      inProcess.auditEntry(file, QStringLiteral("a/b.pdf"), mode));
            EXPECT_EQ(isolated.carriesMetadata(file, mode), inProcess.carriesMetadata(file, mode));
            // A clean file's digest is taken in the child, of the descriptor it read.
            const auto isolatedAudit = isolated.auditForPacking(file, mode);
            EXPECT_EQ(isolatedAudit.carriesMetadata, inProcess.carriesMetadata(file, mode));
            EXPECT_EQ(isolatedAudit.auditedDigest, inProcess.auditForPacking(file, mode).auditedDigest);
        }
    }
    EXPECT_EQ(isolated.auditForPacking(plain, MetadataProtectionMode::standard).auditedDigest,
              FileService::sha256Hex(plain));
    ASSERT_TRUE(isolated.sanitizeMetadata(pdf, copyPath(), MetadataProtectionMode::standard));
    EXPECT_TRUE(pdfMetadataTags(copyPath(), true).isEmpty());
    EXPECT_EQ(QFileInfo(copyPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

// The child sees nothing of its parent's: no variable (the session bus's address among them), no
// descriptor but its socket and the error output, no core dump, and its memory and processor limits.
TEST_F(ScrubWorkerIsolationTest, TheChildHoldsNothingOfItsParent) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    const auto pool = std::make_shared<ReadingChildPool>(settings());
    const IsolatedMetadataSanitizer sanitizer(pool);
    const QString document = documentWithFields("report.pdf");
    sanitizer.carriesMetadata(document, MetadataProtectionMode::standard);
    ASSERT_EQ(pool->idleProcessIds().size(), 1u);
    const QString proc = QStringLiteral("/proc/%1/").arg(pool->idleProcessIds().front());

    QFile environ(proc + QStringLiteral("environ"));
    ASSERT_TRUE(environ.open(QIODevice::ReadOnly));
    QStringList names;
    for (const QByteArray& variable : environ.readAll().split('\0'))
        if (!variable.isEmpty()) names << QString::fromUtf8(variable.left(variable.indexOf('=')));
    names.sort();
    for (const QString& name : names)
        EXPECT_TRUE(
            QStringList({"ASAN_OPTIONS", "LC_ALL", "LSAN_OPTIONS", "NUVRA_TEMP_BASE", "UBSAN_OPTIONS"}).contains(name))
            << name.toStdString();

    const QStringList descriptors =
        QDir(proc + QStringLiteral("fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(descriptors, QStringList({"0", "1", "2"}));

    QFile limits(proc + QStringLiteral("limits"));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    const QString table = QString::fromUtf8(limits.readAll());
    EXPECT_TRUE(table.contains(QRegularExpression(QStringLiteral("Max core file size\\s+0\\s+0"))));
    // Hard: the processor time of its whole life, and the largest file the clean copy of its file may need.
    EXPECT_TRUE(table.contains(QRegularExpression(
        QStringLiteral("Max cpu time\\s+\\d+\\s+%1\\s").arg(settings().limits.processorTimePerChild.count()))))
        << table.toStdString();
    const qulonglong writable = settings().limits.fileBytesFor(QFileInfo(document).size());
    EXPECT_TRUE(table.contains(QRegularExpression(QStringLiteral("Max file size\\s+%1\\s+%1\\s").arg(writable))))
        << table.toStdString();
    if (kReadingChildLimitsAddressSpace)
        EXPECT_TRUE(table.contains(QRegularExpression(QStringLiteral("Max address space\\s+167772160\\s+167772160"))));
}

// Each of the three programs' children runs under hard limits on its processor time and on the files it writes,
// as its pool sets them, before it reads anything.
TEST_F(ScrubWorkerIsolationTest, EveryReaderRunsUnderHardLimits) {
    for (const auto& pool :
         {ReadingChildPool::shared(), ReadingChildPool::sharedForMovies(), ReadingChildPool::sharedForPreviews()}) {
        const ReadingChildSettings& settings = pool->settings();
        SCOPED_TRACE(settings.program.toStdString());
        const auto child = ReadingChildProcess::start(settings, CancellationToken(), settings.limits.fileBytesFor(0));
        QFile limits(QStringLiteral("/proc/%1/limits").arg(child->processId()));
        ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
        const QString table = QString::fromUtf8(limits.readAll());
        EXPECT_TRUE(table.contains(QRegularExpression(
            QStringLiteral("Max cpu time\\s+%1\\s+%1\\s").arg(settings.limits.processorTimePerChild.count()))))
            << table.toStdString();
        EXPECT_TRUE(table.contains(QRegularExpression(
            QStringLiteral("Max file size\\s+%1\\s+%1\\s").arg(qulonglong(settings.limits.fileBytesFor(0))))))
            << table.toStdString();
    }
}

bool mapsFfmpeg(pid_t child) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(child));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libavformat");
}

// Only a movie starts a child that loads FFmpeg's libraries; pictures and documents go to children that do
// not load them, and each kind gets the answers it gets in process.
TEST_F(ScrubWorkerIsolationTest, OnlyMoviesGoToAChildThatLoadsFfmpeg) {
    const QString movie = path("holiday.mp4");
    test::makeMovie(movie, {.metadata = {QStringLiteral("title=Holiday")}});
    const QString picture = path("photo.png");
    test::makePlainPicture(picture);
    struct Case {
        QString file;
        bool movie;
    };
    const MetadataSanitizer inProcess;
    for (const Case& c : {Case{documentWithFields("report.pdf"), false}, Case{picture, false}, Case{movie, true}}) {
        SCOPED_TRACE(c.file.toStdString());
        const auto pool = std::make_shared<ReadingChildPool>(settings());
        const auto moviePool = std::make_shared<ReadingChildPool>(movieSettings());
        const IsolatedMetadataSanitizer sanitizer(pool, moviePool);
        const auto mode = MetadataProtectionMode::standard;
        EXPECT_EQ(sanitizer.auditEntry(c.file, QStringLiteral("a/b"), mode),
                  inProcess.auditEntry(c.file, QStringLiteral("a/b"), mode));
        const auto& used = c.movie ? moviePool : pool;
        const auto& unused = c.movie ? pool : moviePool;
        ASSERT_EQ(used->idleProcessIds().size(), 1u);
        EXPECT_TRUE(unused->idleProcessIds().empty());
        EXPECT_EQ(mapsFfmpeg(used->idleProcessIds().front()), c.movie);
    }
    const IsolatedMetadataSanitizer sanitizer(std::make_shared<ReadingChildPool>(settings()),
                                              std::make_shared<ReadingChildPool>(movieSettings()));
    const QString copy = rootPath() + QStringLiteral("/copy.mp4");
    ASSERT_TRUE(sanitizer.sanitizeMetadata(movie, copy, MetadataProtectionMode::standard));
    EXPECT_TRUE(videoMetadataTags(copy).isEmpty());
}

}  // namespace
}  // namespace nuvra
