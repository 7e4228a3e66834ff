// Saving a report over an existing file: the old file stays as it was until the new one is complete, the
// new file is the owner's alone, and nothing of the attempt is left beside it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Core/SystemError.h"
#include "FileService/ReportFileWriter.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

// A file that cannot be opened also comes back empty, so comparing with non-empty text fails for a
// missing file too.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Uses lstat, so a symbolic link at the path would report its own mode. The mask drops the file
// type and keeps the permission bits: 0100600 becomes 0600. No mode equals -1, so a failed lookup
// fails the comparison.
int modeOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

TEST(ReportFileWriterTest, WritesTheOwnersFileAndReplacesAnOldOne) {
    QTemporaryDir folder;
    const QString destination = folder.filePath("Kasa-Doğrulama-Sertifikası.md");
    // The umask belongs to the whole process, so it is put back right after the write. While it is
    // zero, the 0600 checked below has to come from the writer itself.
    const mode_t saved = ::umask(0);  // a permissive umask must not widen the file
    ReportFileWriter::write(QByteArray("ilk rapor"), destination);
    ::umask(saved);
    EXPECT_EQ(contentsOf(destination), "ilk rapor");
    EXPECT_EQ(modeOf(destination), 0600);

    // Widens the old file to 0604, so the 0600 expected after the second write shows that the
    // replaced file's mode is not carried over.
    ASSERT_TRUE(QFile::setPermissions(destination, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    ReportFileWriter::write(QByteArray("ikinci"), destination);
    EXPECT_EQ(contentsOf(destination), "ikinci");
    EXPECT_EQ(modeOf(destination), 0600);
    EXPECT_EQ(testsupport::entriesOf(folder.path()), QStringList{"Kasa-Doğrulama-Sertifikası.md"});
}

TEST(ReportFileWriterTest, AFailedWriteLeavesTheOldFileAsItWas) {
    using Step = ReportFileWriter::Step;
    for (const bool hasOld : {true, false}) {
        // Five failing steps, each with and without an old file, give ten runs.
        // Step::overwriteOldFile is absent because a failure there is not reported to the caller;
        // it has its own test below.
        for (const Step failing : {Step::createTemporary, Step::writeContents, Step::synchronizeContents,
                                   Step::replaceDestination, Step::synchronizeFolder}) {
            SCOPED_TRACE(::testing::Message() << "step " << int(failing) << (hasOld ? ", old file" : ", no old file"));
            QTemporaryDir folder;
            const QString destination = folder.filePath("rapor.md");
            if (hasOld) {
                // QFile buffers what is written, so the object must be closed by the end of this
                // block before the writer runs. The same holds for the scoped files in the later
                // tests.
                QFile old(destination);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("eski rapor, dokunulmamalı");
            }
            // Called by the writer with the step it has reached. Only the chosen step throws; the
            // others run for real against the disk.
            const auto faults = [failing](Step step) {
                if (step == failing) throw SystemError::fromErrno(ENOSPC, QStringLiteral("write"));
            };
            EXPECT_THROW(ReportFileWriter::write(QByteArray("yeni rapor"), destination, faults), SystemError);
            if (hasOld) {
                EXPECT_EQ(contentsOf(destination), "eski rapor, dokunulmamalı");
                EXPECT_EQ(testsupport::entriesOf(folder.path()), QStringList{"rapor.md"});
            } else {
                // With nothing there before, a failed attempt must leave neither a temporary file
                // nor a new destination.
                EXPECT_TRUE(testsupport::entriesOf(folder.path()).isEmpty());
            }
        }
    }
}

TEST(ReportFileWriterTest, TheOldReportsBytesAreOverwrittenOnceTheNewOneIsInPlace) {
    QTemporaryDir folder;
    const QString destination = folder.filePath("rapor.md");
    const QByteArray oldText("eski rapor, gizli satırlar");
    {
        QFile old(destination);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(oldText);
    }
    // A descriptor kept on the old file sees what becomes of its bytes after the replacement.
    QFile oldInode(destination);
    // Has to be opened before the write: afterwards the path leads to the new file and the old
    // bytes can no longer be reached by name.
    ASSERT_TRUE(oldInode.open(QIODevice::ReadOnly));
    ReportFileWriter::write(QByteArray("yeni rapor"), destination);
    EXPECT_EQ(contentsOf(destination), "yeni rapor");
    EXPECT_EQ(testsupport::entriesOf(folder.path()), QStringList{"rapor.md"});
    const QByteArray left = oldInode.readAll();
    // Only the marker word is looked for, so the check does not depend on what the old bytes are
    // overwritten with.
    EXPECT_FALSE(left.contains("gizli")) << left.toStdString();
}

TEST(ReportFileWriterTest, AFailedOverwriteOfTheOldFileStillPlacesTheNewOne) {
    QTemporaryDir folder;
    const QString destination = folder.filePath("rapor.md");
    {
        QFile old(destination);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("eski");
    }
    const auto faults = [](ReportFileWriter::Step step) {
        if (step == ReportFileWriter::Step::overwriteOldFile)
            throw SystemError::fromErrno(EIO, QStringLiteral("write"));
    };
    // No exception is expected here, and one that escaped would fail the test. Clearing the old
    // bytes comes second to delivering the report.
    ReportFileWriter::write(QByteArray("yeni rapor"), destination, faults);
    EXPECT_EQ(contentsOf(destination), "yeni rapor");
    EXPECT_EQ(testsupport::entriesOf(folder.path()), QStringList{"rapor.md"});
}

TEST(ReportFileWriterTest, AFolderAtTheDestinationIsRefusedAndKept) {
    QTemporaryDir folder;
    const QString destination = folder.filePath("rapor.md");
    // The folder gets a child, so the checks can show that its contents survive along with the
    // folder itself.
    ASSERT_TRUE(QDir().mkpath(destination + "/içerik"));
    EXPECT_THROW(ReportFileWriter::write(QByteArray("rapor"), destination), SystemError);
    EXPECT_TRUE(QFileInfo(destination + "/içerik").isDir());
    EXPECT_EQ(testsupport::entriesOf(folder.path()), QStringList{"rapor.md"});
}

TEST(ReportFileWriterTest, AFolderThatCannotBeWrittenFailsWithoutATrace) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    QTemporaryDir folder;
    const QString locked = folder.filePath("kilitli");
    ASSERT_TRUE(QDir().mkpath(locked));
    // Mode 0500 lets the owner list and enter the folder but not create a name in it.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_THROW(ReportFileWriter::write(QByteArray("rapor"), locked + "/rapor.md"), SystemError);
    // Write permission returns so that the folder, and anything wrongly left in it, can be deleted
    // with the temporary folder.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(testsupport::entriesOf(locked).isEmpty());
}

TEST(ReportFileWriterTest, ANameAsLongAsTheFileSystemAllowsIsWritten) {
    QTemporaryDir folder;
    // 251 letters and ".md" make 254 bytes, near the usual limit of 255. A temporary name built by
    // lengthening this one by a few characters would be refused.
    const QString destination = folder.filePath(QString(251, QChar('r')) + ".md");
    ReportFileWriter::write(QByteArray("rapor"), destination);
    EXPECT_EQ(contentsOf(destination), "rapor");
}

TEST(ReportFileWriterTest, ALinkAtTheDestinationIsReplacedNotFollowed) {
    QTemporaryDir folder;
    const QString target = folder.filePath("başka.txt");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("başka bir dosya");
    }
    const QString destination = folder.filePath("rapor.md");
    ASSERT_TRUE(QFile::link(target, destination));
    ReportFileWriter::write(QByteArray("rapor"), destination);
    EXPECT_EQ(contentsOf(target), "başka bir dosya");
    // Reading the destination follows links, so the contents alone could not tell a replaced link
    // from one written through.
    EXPECT_FALSE(QFileInfo(destination).isSymLink());
    EXPECT_EQ(contentsOf(destination), "rapor");
}

}  // namespace
}  // namespace nuvra
