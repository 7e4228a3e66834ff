/*
 * Checks ArchiveBackgroundWorker: requests to one worker run one after another, the free-space
 * figure stays within a floor and a ceiling, and a file name already taken gets a numbered
 * sibling. The first part uses live workers and a semaphore, while the others call static
 * functions with plain numbers or with real files in temporary folders. Expected values are
 * written out as literals, so a changed constant or rule fails here.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <limits>
#include <semaphore>

#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "support/ConcurrencyProbes.h"

namespace nuvra {
namespace {

using namespace std::chrono_literals;

TEST(ArchiveBackgroundWorkerTest, FreshWorkerHasSidecarNamesAndNoExtractionRoot) {
    ArchiveBackgroundWorker worker;
    EXPECT_FALSE(worker.onDemandExtractionRoot().has_value());
    EXPECT_STREQ(ArchiveBackgroundWorker::metadataFileName, ".nvmeta.json");
    EXPECT_STREQ(ArchiveBackgroundWorker::manifestFileName, ".nvmanifest.json");
    EXPECT_STREQ(ArchiveBackgroundWorker::notesFileName, ".nv_secure_notes.txt");
    // 32 MiB.
    EXPECT_EQ(ArchiveBackgroundWorker::maxEncryptedChunkLength, 33'554'432);
}

TEST(ArchiveBackgroundWorkerTest, RequestsToOneWorkerNeverOverlapButTwoWorkersDo) {
    ArchiveBackgroundWorker first;
    ArchiveBackgroundWorker second;
    // Across workers the two requests meet; on one worker the second only starts after the first gave up.
    EXPECT_TRUE(test::runTogether(first, second));

    std::binary_semaphore gate(0);
    // If the second request could overlap this one, it would open the gate within 200 ms and this
    // would return true. A false result therefore shows that the second had to wait for the first
    // to end.
    auto waiting = first.run(CancellationToken{}, [&] { return gate.try_acquire_for(200ms); });
    auto opening = first.run(CancellationToken{}, [&] {
        gate.release();
        return true;
    });
    EXPECT_FALSE(waiting.result());
    EXPECT_TRUE(opening.result());
}

TEST(ArchiveBackgroundWorkerTest, RequiredFreeSpace) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    struct Case {
        qint64 main, hidden, extra, expected;
    };
    // The smallest result is 512 MiB plus 2 bytes, the same for main sizes of -10, 0 and 1. A main
    // size of 1'000 adds 1'200 to the 512 MiB, and an extra of 300 is added unchanged. Sums beyond
    // the qint64 range stop at kMax instead of wrapping to a negative number.
    const Case cases[] = {
        {0, 0, 0, 536'870'914},       {1, 0, 0, 536'870'914},
        {1'000, 0, 0, 536'872'112},   {1'001, 1'001, 0, 536'874'517},
        {1'000, -5, -7, 536'872'112},  // negative hidden size and extra count as 0
        {1'000, 0, 300, 536'872'412}, {-10, 0, 0, 536'870'914},
        {kMax, 0, 0, kMax},           {0, kMax, 0, kMax},
        {0, 0, kMax, kMax},           {kMax / 6, kMax / 12, 0, kMax},  // the parts fit, their sum does not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.main << ", " << c.hidden << ", " << c.extra);
        EXPECT_EQ(ArchiveBackgroundWorker::requiredFreeSpace(c.main, c.hidden, c.extra), c.expected);
    }
}

class UniqueSiblingTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Creates an empty file, which is enough to occupy the name. A failed assertion here leaves
    // only this helper, not the calling test.
    void touch(const QString& name) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QTemporaryDir m_dir;
};

TEST_F(UniqueSiblingTest, FreeNameIsKept) {
    EXPECT_EQ(ArchiveBackgroundWorker::uniqueSiblingURL(path("Kasa.nv")), path("Kasa.nv"));
}

TEST_F(UniqueSiblingTest, TakenNamesGetTheNextNumber) {
    struct Case {
        QStringList taken;
        QString requested, expected;
    };
    // The lowest free number from 2 up is used, so a gap is filled: with "Kasa 3.nv" taken the
    // answer is still "Kasa 2.nv". The number goes before the last dot only, and a leading dot as
    // in ".nv" does not start an extension.
    const Case cases[] = {
        {{"Kasa.nv"}, "Kasa.nv", "Kasa 2.nv"},
        {{"Kasa.nv", "Kasa 2.nv"}, "Kasa.nv", "Kasa 3.nv"},
        {{"Kasa.nv", "Kasa 3.nv"}, "Kasa.nv", "Kasa 2.nv"},
        {{"Kasa"}, "Kasa", "Kasa 2"},
        {{"a.b.nv"}, "a.b.nv", "a.b 2.nv"},
        {{".nv"}, ".nv", ".nv 2"},
        {{"Arşiv ğü.nv"}, "Arşiv ğü.nv", "Arşiv ğü 2.nv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested.toStdString());
        // A new folder for each case, so that files from earlier rows do not occupy names in later
        // ones.
        QTemporaryDir dir;
        for (const QString& name : c.taken) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(ArchiveBackgroundWorker::uniqueSiblingURL(dir.filePath(c.requested)), dir.filePath(c.expected));
    }
}

// A name at the file system's limit (255 bytes) still gets a numbered sibling: its base is shortened by whole
// characters, never half of a UTF-8 sequence, until the number and the extension fit.
TEST_F(UniqueSiblingTest, ANameAtTheLimitIsShortenedToMakeRoomForItsNumber) {
    struct Case {
        const char* name;
        QString requested, expected;
    };
    // " 2" needs two more bytes. In the second row, dropping the final "a" frees one byte, so a
    // two-byte letter goes too and the result has 254 bytes. In the third, one emoji frees four
    // bytes, giving 253.
    const Case cases[] = {
        {"ASCII", QString(251, u'a') + ".txt", QString(249, u'a') + " 2.txt"},
        {"two-byte letters", QString(125, u'ş') + "a.txt", QString(124, u'ş') + " 2.txt"},
        {"four-byte letters", QString(67, u'a') + QStringLiteral("😀").repeated(47),
         QString(67, u'a') + QStringLiteral("😀").repeated(46) + " 2"},
        {"no extension", QString(255, u'k'), QString(253, u'k') + " 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards the table itself: a row that is not exactly 255 bytes long would not test the
        // limit.
        ASSERT_EQ(QFile::encodeName(c.requested).size(), 255);
        QTemporaryDir dir;
        QFile taken(dir.filePath(c.requested));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        const QString sibling = ArchiveBackgroundWorker::uniqueSiblingURL(dir.filePath(c.requested));
        EXPECT_EQ(sibling, dir.filePath(c.expected));
        EXPECT_LE(QFile::encodeName(QFileInfo(sibling).fileName()).size(), 255);
        QFile made(sibling);
        // NewOnly fails if the file exists, so a successful open shows that the name is both free
        // and accepted by the file system.
        EXPECT_TRUE(made.open(QIODevice::NewOnly)) << made.errorString().toStdString();
    }
}

TEST_F(UniqueSiblingTest, FolderAndDanglingLinkOccupyTheName) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("Kasa.nv"));
    // The link's target does not exist, so a check that follows links would report this name as
    // free. The link itself has to count.
    ASSERT_TRUE(QFile::link(path("missing-target"), path("Kasa 2.nv")));
    EXPECT_EQ(ArchiveBackgroundWorker::uniqueSiblingURL(path("Kasa.nv")), path("Kasa 3.nv"));
}

TEST_F(UniqueSiblingTest, AllNumbersTakenGivesAnUntestedUuidName) {
    touch("K");
    // Takes the plain name and every number from 2 to 10'000, which makes the function fall back
    // to a UUID prefix.
    for (int n = 2; n <= 10'000; ++n) touch(QStringLiteral("K %1").arg(n));
    const QString result = ArchiveBackgroundWorker::uniqueSiblingURL(path("K"));
    const QString name = QFileInfo(result).fileName();
    EXPECT_EQ(QFileInfo(result).path(), m_dir.path());
    ASSERT_TRUE(name.endsWith("-K"));
    // Cuts off the two characters "-K", leaving the bare UUID, which must parse and be in upper
    // case.
    const QString uuid = name.chopped(2);
    EXPECT_FALSE(QUuid::fromString(uuid).isNull());
    EXPECT_EQ(uuid, uuid.toUpper());
}

}  // namespace
}  // namespace nuvra
