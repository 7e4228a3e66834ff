// Sources that change between planning and writing, and names that earlier passes refused or
// mangled: each case here once failed silently or with a misleading error.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QRandomGenerator>

#include "Core/SystemError.h"
#include "Core/FailedItem.h"
#include "FileService/Zip/FileNameEncoding.h"
#include "FileService/FileService.h"
#include "FileService/Zip/ZIPArchiveIndexCacheStore.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveErrors.h"
#include "support/ArchiveTestTree.h"

namespace nuvra {
namespace {

using namespace archivetest;
using testsupport::archiveErrorOf;

// The size must be a multiple of 4: the bytes are filled as whole 32-bit numbers, so 10 bytes
// would get two of them and leave the last two bytes uninitialized.
QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Keeps planning and writing apart so that a test can change the tree in between: plan looks at
// the files as they are, replaceWithLink swaps one, and write then works from the older plan.
class HostileSourceTest : public ::testing::Test {
protected:
    PreparedArchivePlan plan(const QStringList& roots) {
        ArchivePlanRequest request;
        request.roots = roots;
        return m_service.prepareArchivePlan(request, FileService::Volume::main, QStringLiteral("Trip.nv"));
    }

    // Writes the plan into memory; the code it fails with, if any.
    std::optional<ArchiveError::Code> write(const PreparedArchivePlan& planned, QByteArray& output) {
        // Only an ArchiveError becomes a code; other exceptions reach the test and fail it. The
        // output keeps what was written before a failure, so the tests can search it for content
        // that should not be there.
        try {
            FileService::writeArchive(planned, metadataName(), manifestName(), notesName(), 4 * 1024 * 1024,
                                      [&](QByteArrayView piece) { output.append(piece); });
        } catch (const ArchiveError& error) {
            return error.code();
        }
        return std::nullopt;
    }

    void replaceWithLink(const QString& relative, const QString& target) {
        // QFile::remove does not remove a folder, so the second half handles that case. A failed
        // ASSERT ends only this helper, not the test that called it.
        ASSERT_TRUE(QFile::remove(m_tree.path(relative)) || QDir(m_tree.path(relative)).removeRecursively());
        m_tree.symlink(relative, target);
    }

    ArchiveTestTree m_tree;
    FileService m_service;
};

// Incompressible content of one size, so a leaked secret would show in the stream byte for byte and no
// size check could tell the two apart.
constexpr qsizetype kContentSize = 64 * 1024;

TEST_F(HostileSourceTest, AFileSwappedForALinkAfterPlanningIsRefusedAndNotRead) {
    m_tree.file("Trip/a.txt", randomBytes(kContentSize));
    const QByteArray secret = randomBytes(kContentSize);
    const QString secretPath = m_tree.file("private/id_key", secret);
    const PreparedArchivePlan planned = plan({m_tree.path("Trip")});

    // The link's target has the same size as the planned file, so a refusal cannot come from
    // comparing sizes.
    replaceWithLink("Trip/a.txt", secretPath);
    QByteArray output;
    EXPECT_EQ(write(planned, output), ArchiveError::zipWriterInvariantFailed);
    // Writing may fail after some output went out, so the error code alone is not enough. 4096
    // random bytes do not turn up by chance, so finding them would mean that the secret was read.
    EXPECT_FALSE(output.contains(secret.left(4096)));
}

TEST_F(HostileSourceTest, AFolderSwappedForALinkAfterPlanningIsRefusedAndNotRead) {
    m_tree.file("Trip/Docs/f.bin", randomBytes(kContentSize));
    const QByteArray secret = randomBytes(kContentSize);
    m_tree.file("private/f.bin", secret);
    const PreparedArchivePlan planned = plan({m_tree.path("Trip")});

    // The folder's own name now leads to another folder holding a file of the planned name and size.
    replaceWithLink("Trip/Docs", m_tree.path("private"));
    QByteArray output;
    EXPECT_EQ(write(planned, output), ArchiveError::zipWriterInvariantFailed);
    EXPECT_FALSE(output.contains(secret.left(4096)));

    // The same when only a folder higher up is swapped while the planned one's entry is already written:
    // the file itself is checked, not just its own name.
    ASSERT_EQ(::unlink(QFile::encodeName(m_tree.path("Trip/Docs")).constData()), 0);
    // The unlink above removed only the link, so this makes Docs a real folder again, while
    // private/f.bin keeps its secret for the second round.
    m_tree.file("Trip/Docs/f.bin", randomBytes(kContentSize));
    const PreparedArchivePlan replanned = plan({m_tree.path("Trip")});
    // The planned file lives on under Trip-moved, while its old path now leads through a new Trip
    // and the link to private/f.bin. The last part of the path is a regular file of the right
    // size, so looking at that name alone would find nothing wrong.
    ASSERT_TRUE(QDir().rename(m_tree.path("Trip"), m_tree.path("Trip-moved")));
    ASSERT_TRUE(QDir().mkpath(m_tree.path("Trip")));
    m_tree.symlink("Trip/Docs", m_tree.path("private"));
    QByteArray second;
    EXPECT_EQ(write(replanned, second), ArchiveError::zipWriterInvariantFailed);
    EXPECT_FALSE(second.contains(secret.left(4096)));
}

// The control for the swap tests: the same kind of plan succeeds when nothing changes, so their
// failures come from the swap.
TEST_F(HostileSourceTest, AnUnchangedTreeStillWrites) {
    m_tree.file("Trip/Docs/f.bin", randomBytes(kContentSize));
    const PreparedArchivePlan planned = plan({m_tree.path("Trip")});
    QByteArray output;
    EXPECT_EQ(write(planned, output), std::nullopt);
}

TEST_F(HostileSourceTest, ANameThatIsNotUtf8IsRefusedAtPlanningNamingTheItem) {
    m_tree.file("Trip/ok.txt", "fine");
    m_tree.folder("Trip/Sub");
    // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8. The path is put together as raw bytes
    // and opened with open(2), because a QString could not carry them to the file system
    // unchanged.
    const QByteArray badName = QByteArray("bad") + char(0xFF) + char(0xFE) + QByteArray(".txt");
    const QByteArray badPath = QFile::encodeName(m_tree.path("Trip/Sub")) + '/' + badName;
    const int fd = ::open(badPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);

    try {
        plan({m_tree.path("Trip")});
        ADD_FAILURE() << "planned";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.code(), ArchiveError::unsupportedArchiveContent);
        // The two bad bytes appear as the visible text \xff\xfe, so the message can name the exact
        // item even though its name cannot be decoded.
        EXPECT_EQ(failedItemPath(error), m_tree.path("Trip/Sub") + QStringLiteral("/bad\\xff\\xfe.txt"));
    } catch (const std::exception& error) {
        ADD_FAILURE() << "other error: " << error.what();
    }
}

TEST(FileNameEncoding, EscapesOnlyWhatIsNotText) {
    // Invalid bytes become \x and two hex digits, one byte at a time. The backslash row is valid
    // text but is still doubled; otherwise a file really named with the characters \xff would look
    // the same as one with the byte 0xFF.
    const struct {
        QByteArray raw;
        QString escaped;
        bool decodes;
    } rows[] = {
        {"plain.txt", "plain.txt", true},
        {"\xC5\x9Eirket", QStringLiteral("Şirket"), true},
        {"a\xFF", "a\\xff", false},
        {"\xC3", "\\xc3", false},                             // cut short
        {"\xC0\xAF", "\\xc0\\xaf", false},                    // overlong "/"
        {"\xED\xA0\x80", "\\xed\\xa0\\x80", false},           // a surrogate
        {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", false},  // past U+10FFFF
        {"back\\slash", "back\\\\slash", true},
    };
    for (const auto& row : rows) {
        // The raw names include bytes that are not text, so a failing row is identified by its hex
        // form.
        SCOPED_TRACE(row.raw.toHex().toStdString());
        EXPECT_EQ(FileNameEncoding::escaped(row.raw), row.escaped);
        EXPECT_EQ(FileNameEncoding::decoded(row.raw).has_value(), row.decodes);
    }
}

// "x.." only ends with two dots; the parent folder is a path part that is exactly "..". A check
// that searched for "../" anywhere in the path would wrongly refuse "x../f.txt", so both packing
// and extraction are tried.
TEST_F(HostileSourceTest, FoldersWhoseNamesEndWithTwoDotsPackAndExtract) {
    m_tree.file("s/x../f.txt", "inside x..");
    m_tree.file("s/x../y../g.txt", "deeper");
    const PreparedArchivePlan planned = plan({m_tree.path("s")});
    QStringList paths;
    for (const PlannedArchiveSource& source : planned.sources) paths.append(source.archivePath);
    EXPECT_TRUE(paths.contains("s/x../f.txt"));
    EXPECT_TRUE(paths.contains("s/x../y../g.txt"));

    const QString zip = m_tree.path("dots.zip");
    writeArchiveFile(planned, zip);
    const QString destination = m_tree.path("out");
    // The entries come from the index of the finished archive, not from the plan, so the names
    // have passed through the ZIP before they are extracted.
    FileService::extractEntries(ZIPArchiveIndexCacheStore::shared().index(zip).entries, zip, destination);
    EXPECT_EQ(readAll(destination + "/s/x../f.txt"), QByteArray("inside x.."));
    EXPECT_EQ(readAll(destination + "/s/x../y../g.txt"), QByteArray("deeper"));
}

}  // namespace
}  // namespace nuvra
