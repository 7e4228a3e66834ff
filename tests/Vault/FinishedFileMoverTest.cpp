/*
 * Checks that moving a finished file gives it a free name, replaces nothing already there and
 * keeps the source whole on failure. Each test calls FinishedFileMover::move with a wanted path
 * and the naming callback next, then reads back the returned path and the folder's entries. The
 * first fixture works in one temporary directory, and one of its tests starts from /dev/shm to
 * cross file systems. The second keeps source and destination on different file systems and uses
 * the reached callback to record both folders at the moment the copy is staged. Tests that need a
 * second file system skip themselves when there is none.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Core/SystemError.h"
#include "FileService/Extraction/InFlightPartialJournal.h"
#include "FileService/TemporaryBaseFixture.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "Vault/Packaging/FinishedFileMover.h"
#include "support/OtherFileSystem.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

QByteArray readAll(const QString& path) { return testsupport::readFile(path); }

// A vault file as the writer leaves it: readable by its owner only.
void writeOwnerOnlyFile(const QString& path, QByteArrayView bytes) {
    testsupport::writeFile(path, bytes);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// Names the next candidate when one is taken: in these tests a taken "Kasa.nv" leads to "Kasa
// 2.nv", and that one, if taken too, to "Kasa 3.nv".
QString next(const QString& taken) { return ArchiveBackgroundWorker::uniqueSiblingURL(taken); }

class FinishedFileMoverTest : public ::testing::Test {
protected:
    void SetUp() override { writeOwnerOnlyFile(m_source, "vault bytes"); }
    QStringList entries() const {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QTemporaryDir m_dir;
    // Must stay below m_dir: members are initialised in order of declaration, and this path is
    // built from the directory.
    QString m_source = m_dir.filePath("output.partial");
};

TEST_F(FinishedFileMoverTest, MovesIntoAFreeName) {
    const QString placed = FinishedFileMover::move(m_source, m_dir.filePath("Kasa.nv"), next);
    EXPECT_EQ(placed, m_dir.filePath("Kasa.nv"));
    EXPECT_EQ(readAll(placed), "vault bytes");
    EXPECT_FALSE(QFileInfo::exists(m_source));
}

TEST_F(FinishedFileMoverTest, NeverReplacesWhatIsThere) {
    writeOwnerOnlyFile(m_dir.filePath("Kasa.nv"), "older vault");
    // The link's target does not exist, so an existence check that follows links would report this
    // name as free. The link still occupies the name, and the move has to go on to "Kasa 3.nv".
    ASSERT_TRUE(QFile::link(m_dir.filePath("nowhere"), m_dir.filePath("Kasa 2.nv")));

    const QString placed = FinishedFileMover::move(m_source, m_dir.filePath("Kasa.nv"), next);

    EXPECT_EQ(placed, m_dir.filePath("Kasa 3.nv"));
    EXPECT_EQ(readAll(placed), "vault bytes");
    EXPECT_EQ(readAll(m_dir.filePath("Kasa.nv")), "older vault");
    EXPECT_TRUE(QFileInfo(m_dir.filePath("Kasa 2.nv")).isSymLink());
}

TEST_F(FinishedFileMoverTest, FailureKeepsTheSourceAndLeavesNothingBehind) {
    try {
        // The folder "missing" was never created, so the failure is ENOENT and no other file name
        // could help.
        FinishedFileMover::move(m_source, m_dir.filePath("missing/Kasa.nv"), next);
        FAIL() << "expected a failure";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.code(), ENOENT);
    }
    EXPECT_EQ(readAll(m_source), "vault bytes");
    // The listing includes hidden files, so a staged copy left behind would show up here.
    EXPECT_EQ(entries(), QStringList{"output.partial"});
}

TEST_F(FinishedFileMoverTest, CrossesFileSystemsThroughASyncedSibling) {
    struct stat shm, here;
    QTemporaryDir other(QStringLiteral("/dev/shm/nuvra-mover-XXXXXX"));
    // Device numbers decide whether the move really crosses file systems; with equal ones a plain
    // rename could do the job and the copy would go untested.
    if (!other.isValid() || ::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(m_dir.path()), &here) != 0 ||
        shm.st_dev == here.st_dev)
        GTEST_SKIP() << "no second file system to move across";

    const QString source = other.filePath("output.partial");
    // Three bytes over 5 MiB, so a copy made in blocks of a round size ends with a short one.
    writeOwnerOnlyFile(source, QByteArray(5 * 1024 * 1024 + 3, 'x'));
    writeOwnerOnlyFile(m_dir.filePath("Kasa.nv"), "older vault");

    const QString placed = FinishedFileMover::move(source, m_dir.filePath("Kasa.nv"), next);

    EXPECT_EQ(placed, m_dir.filePath("Kasa 2.nv"));
    EXPECT_EQ(readAll(placed), QByteArray(5 * 1024 * 1024 + 3, 'x'));
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(placed).constData(), &status), 0);
    // The mask drops the file type bits and keeps the permissions: the copy must stay readable and
    // writable by its owner only, as the source was.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(readAll(m_dir.filePath("Kasa.nv")), "older vault");
    // The "output.partial" listed here is the fixture's own source, which this test never moves;
    // the moved one lay in the other directory.
    EXPECT_EQ(entries(), (QStringList{"Kasa 2.nv", "Kasa.nv", "output.partial"}));
}

// Across file systems: what the destination folder and the temporary root hold while the copy is
// written but not yet named, and afterwards.
class FinishedFileMoverAcrossTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        m_destination = std::make_unique<OtherFileSystemFolder>(scratch());
        // Skipping here keeps the test body from running, but TearDown still runs.
        if (!m_destination->isValid()) GTEST_SKIP() << "no second file system to move across";
        writeFile(m_source, QByteArray(5 * 1024 * 1024 + 3, 'x'));
        writeFile(m_destination->filePath("Kasa.nv"), "older vault");
    }
    void TearDown() override {
        // The folder was created from scratch(), so it is released before the base fixture takes
        // its own storage down.
        m_destination.reset();
        TemporaryBaseFixture::TearDown();
    }
    QStringList rootEntries() const {
        return QDir(rootPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // A move that notes what the destination folder and the root hold once its copy is staged, then fails
    // there when asked to; through unnamed files or, without them, the journalled route.
    FinishedFileMover::Options watched(bool unnamedStaging, bool failWhenStaged = false) {
        FinishedFileMover::Options options;
        options.unnamedStaging = unnamedStaging;
        // The callback writes into the fixture, so the options must not outlive the test. An
        // exception thrown here passes up through the move, which is how a write error at the
        // worst moment is imitated.
        options.reached = [this, failWhenStaged](FinishedFileMover::Phase phase) {
            if (phase != FinishedFileMover::Phase::staged) return;
            m_destinationWhenStaged = m_destination->entries();
            m_rootWhenStaged = rootEntries();
            if (failWhenStaged) throw SystemError::fromErrno(EIO, QStringLiteral("write"));
        };
        return options;
    }

    std::unique_ptr<OtherFileSystemFolder> m_destination;
    // Evaluated while the fixture is constructed, before SetUp runs; the file itself is written in
    // SetUp.
    QString m_source = scratch() + "/output.partial";
    // Empty until the staged phase is reached, which tells a move that never staged anything apart
    // from one that staged while a folder was empty.
    std::optional<QStringList> m_destinationWhenStaged, m_rootWhenStaged;
};

TEST_F(FinishedFileMoverAcrossTest, StagesInAnUnnamedFileThatNoCrashCanLeaveBehind) {
    const QString placed = FinishedFileMover::move(m_source, m_destination->filePath("Kasa.nv"), next, watched(true));

    // At this point the bytes are written but have no directory entry, so only the older vault is
    // listed and the root holds no journal.
    EXPECT_EQ(m_destinationWhenStaged, QStringList{"Kasa.nv"});
    EXPECT_EQ(m_rootWhenStaged, QStringList());
    EXPECT_EQ(placed, m_destination->filePath("Kasa 2.nv"));
    EXPECT_EQ(readAll(placed), QByteArray(5 * 1024 * 1024 + 3, 'x'));
    EXPECT_EQ(modeOf(placed), 0600u);
    EXPECT_FALSE(exists(m_source));
    EXPECT_EQ(m_destination->entries(), (QStringList{"Kasa 2.nv", "Kasa.nv"}));
}

TEST_F(FinishedFileMoverAcrossTest, WithoutUnnamedFilesJournalsTheHiddenCopyUntilItHasItsName) {
    const QString placed = FinishedFileMover::move(m_source, m_destination->filePath("Kasa.nv"), next, watched(false));

    ASSERT_TRUE(m_destinationWhenStaged.has_value());
    // The older vault and the hidden copy; the next check counts on the hidden copy being listed
    // first.
    ASSERT_EQ(m_destinationWhenStaged->size(), 2);
    EXPECT_TRUE(InFlightPartialJournal::isPartialName(QFile::encodeName(m_destinationWhenStaged->first())));
    ASSERT_EQ(m_rootWhenStaged->size(), 1);
    EXPECT_TRUE(m_rootWhenStaged->first().startsWith("partial-journal."));
    EXPECT_EQ(placed, m_destination->filePath("Kasa 2.nv"));
    EXPECT_EQ(readAll(placed), QByteArray(5 * 1024 * 1024 + 3, 'x'));
    EXPECT_EQ(modeOf(placed), 0600u);
    EXPECT_FALSE(exists(m_source));
    EXPECT_EQ(m_destination->entries(), (QStringList{"Kasa 2.nv", "Kasa.nv"}));
    EXPECT_EQ(rootEntries(), QStringList());
}

TEST_F(FinishedFileMoverAcrossTest, AFailedJournalledCopyTakesItsPartialAndRecordAway) {
    // The second argument makes the callback throw EIO once the copy is staged, so both the
    // partial file and its journal record exist when the cleanup has to start.
    EXPECT_THROW(FinishedFileMover::move(m_source, m_destination->filePath("Kasa.nv"), next, watched(false, true)),
                 SystemError);

    ASSERT_TRUE(m_destinationWhenStaged.has_value());
    EXPECT_EQ(m_destinationWhenStaged->size(), 2);
    EXPECT_EQ(m_destination->entries(), QStringList{"Kasa.nv"});
    EXPECT_EQ(rootEntries(), QStringList());
    // The source may go only after the copy has its name, so after a failure it still has its full
    // size.
    EXPECT_EQ(readAll(m_source).size(), 5 * 1024 * 1024 + 3);
}

}  // namespace
}  // namespace nuvra
