#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Core/SystemError.h"
#include "Vault/ArchiveBackgroundWorker.h"
#include "Vault/FinishedFileMover.h"

namespace nuvra {
namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

QString next(const QString& taken) { return ArchiveBackgroundWorker::uniqueSiblingURL(taken); }

class FinishedFileMoverTest : public testing::Test {
protected:
    void SetUp() override { writeFile(m_source, "vault bytes"); }
    QStringList entries() const {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QTemporaryDir m_dir;
    QString m_source = m_dir.filePath("output.partial");
};

TEST_F(FinishedFileMoverTest, MovesIntoAFreeName) {
    const QString placed = FinishedFileMover::move(m_source, m_dir.filePath("Kasa.nv"), next);
    EXPECT_EQ(placed, m_dir.filePath("Kasa.nv"));
    EXPECT_EQ(readAll(placed), "vault bytes");
    EXPECT_FALSE(QFileInfo::exists(m_source));
}

TEST_F(FinishedFileMoverTest, NeverReplacesWhatIsThere) {
    writeFile(m_dir.filePath("Kasa.nv"), "older vault");
    ASSERT_TRUE(QFile::link(m_dir.filePath("nowhere"), m_dir.filePath("Kasa 2.nv")));

    const QString placed = FinishedFileMover::move(m_source, m_dir.filePath("Kasa.nv"), next);

    EXPECT_EQ(placed, m_dir.filePath("Kasa 3.nv"));
    EXPECT_EQ(readAll(placed), "vault bytes");
    EXPECT_EQ(readAll(m_dir.filePath("Kasa.nv")), "older vault");
    EXPECT_TRUE(QFileInfo(m_dir.filePath("Kasa 2.nv")).isSymLink());
}

TEST_F(FinishedFileMoverTest, FailureKeepsTheSourceAndLeavesNothingBehind) {
    try {
        FinishedFileMover::move(m_source, m_dir.filePath("missing/Kasa.nv"), next);
        FAIL() << "expected a failure";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.code(), ENOENT);
    }
    EXPECT_EQ(readAll(m_source), "vault bytes");
    EXPECT_EQ(entries(), QStringList{"output.partial"});
}

TEST_F(FinishedFileMoverTest, CrossesFileSystemsThroughASyncedSibling) {
    struct stat shm, here;
    QTemporaryDir other(QStringLiteral("/dev/shm/nuvra-mover-XXXXXX"));
    if (!other.isValid() || ::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(m_dir.path()), &here) != 0 ||
        shm.st_dev == here.st_dev)
        GTEST_SKIP() << "no second file system to move across";

    const QString source = other.filePath("output.partial");
    writeFile(source, QByteArray(5 * 1024 * 1024 + 3, 'x'));
    writeFile(m_dir.filePath("Kasa.nv"), "older vault");

    const QString placed = FinishedFileMover::move(source, m_dir.filePath("Kasa.nv"), next);

    EXPECT_EQ(placed, m_dir.filePath("Kasa 2.nv"));
    EXPECT_EQ(readAll(placed), QByteArray(5 * 1024 * 1024 + 3, 'x'));
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(placed).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(readAll(m_dir.filePath("Kasa.nv")), "older vault");
    EXPECT_EQ(entries(), (QStringList{"Kasa 2.nv", "Kasa.nv", "output.partial"}));
}

}  // namespace
}  // namespace nuvra
