/*
 * Runs plans of folders, files and in-memory bytes through the archive writer and checks the ZIP
 * that comes out. The fixture builds the sources and wraps them in a plan; writeArchiveFile turns
 * the plan into one out.zip, which the tests read back by index and by entry. Tests that must
 * watch or break the stream call FileService::writeArchive directly with a consumer of their own.
 * The expected layout is the sources in plan order, then the metadata document, then the manifest.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "Core/CancellationToken.h"
#include "FileService/FileService.h"
#include "FileService/Zip/ArchiveEntryReader.h"
#include "FileService/Zip/DataZipEntryProvider.h"
#include "FileService/Zip/ZIPArchiveIndex.h"
#include "FileService/Zip/ZIPWriterError.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveTestTree.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

using namespace archivetest;

// Owns the temporary tree and the counter that names source files. Writes within a test reuse the
// same out.zip, so the reading helpers reopen it on each call and describe the latest archive, not
// an earlier one.
class VaultArchiveWritingTest : public ::testing::Test {
protected:
    // Stores the content under a running number, so sources with equal archive paths still have
    // separate files on disk. The size is fixed here, at planning time; rewriting the file later
    // leaves the plan with the old size.
    PlannedArchiveSource fileSource(const QString& archivePath, const QByteArray& content) {
        const QString path = m_tree.file("src/" + QString::number(m_counter++), content);
        return PlannedArchiveSource{
            archivePath, path, false, content.size(), Date::fromReferenceSeconds(100), Date::fromReferenceSeconds(200),
            std::nullopt};
    }
    // A folder has no file on disk, hence the empty path and size 0. Its dates (1 and 2) differ
    // from those of files (100 and 200), so mixed-up values show in the manifest comparison.
    static PlannedArchiveSource folderSource(const QString& archivePath) {
        return PlannedArchiveSource{
            archivePath, QString(), true, 0, Date::fromReferenceSeconds(1), Date::fromReferenceSeconds(2),
            std::nullopt};
    }
    PreparedArchivePlan planOf(QList<PlannedArchiveSource> sources) {
        PreparedArchivePlan plan;
        plan.sources = std::move(sources);
        plan.metadata.version = 11;
        plan.metadata.archiveName = "Kasa.nv";
        plan.metadata.compression = CompressionLevel::fast;
        return plan;
    }
    QString zipPath() const { return m_tree.path("out.zip"); }
    QStringList entryNames() const {
        QStringList names;
        for (const ZIPArchiveEntry& entry : ZIPArchiveIndex::load(zipPath()).entries) names.append(entry.path);
        return names;
    }
    QByteArray entryData(const QString& name) const {
        return ArchiveEntryReader::readArchiveEntry(name, zipPath(), 64 * 1024 * 1024);
    }

    ArchiveTestTree m_tree;
    int m_counter = 0;
};

TEST_F(VaultArchiveWritingTest, AnEmptyPlanHoldsOnlyTheTwoDocuments) {
    const ArchivePreviewCatalog catalog = writeArchiveFile(planOf({}), zipPath());
    EXPECT_EQ(entryNames(), (QStringList{metadataName(), manifestName()}));
    EXPECT_TRUE(catalog.manifest.entries.empty());
    EXPECT_TRUE(catalog.secureNotes.isEmpty());
    EXPECT_EQ(catalog.catalogVersion, 1);
    EXPECT_EQ(json::decodeDocument<ArchiveManifest>(entryData(manifestName())).entries.size(), 0u);
    EXPECT_EQ(json::decodeDocument<ArchiveMetadata>(entryData(metadataName())).archiveName, "Kasa.nv");
}

TEST_F(VaultArchiveWritingTest, SourcesManifestAndDocumentsInOrder) {
    PreparedArchivePlan plan = planOf({folderSource("Docs"), fileSource("Docs/a.txt", "alpha"),
                                       fileSource("Docs/empty.txt", ""), folderSource("Docs/sub")});
    // The notes come from bytes held in the plan instead of a file, which is why the path is empty
    // and the last field is set.
    plan.sources.append(
        PlannedArchiveSource{notesName(), QString(), false, 5, Date::now(), Date::now(), QByteArray("notes")});
    const ArchivePreviewCatalog catalog = writeArchiveFile(plan, zipPath());

    EXPECT_EQ(entryNames(), (QStringList{"Docs", "Docs/a.txt", "Docs/empty.txt", "Docs/sub", notesName(),
                                         metadataName(), manifestName()}));
    const std::vector<ArchiveEntryManifest>& entries = catalog.manifest.entries;
    // Seven entries are in the ZIP but four in the manifest: the notes and the two documents are
    // not listed there.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], (ArchiveEntryManifest{"Docs", true, 0, Date::fromReferenceSeconds(1),
                                                Date::fromReferenceSeconds(2), ""}));
    EXPECT_EQ(entries[1], (ArchiveEntryManifest{"Docs/a.txt", false, 5, Date::fromReferenceSeconds(100),
                                                Date::fromReferenceSeconds(200), testsupport::sha256Hex("alpha")}));
    // An empty file still gets a real digest, that of zero bytes, while the folder above has an
    // empty hash string.
    EXPECT_EQ(entries[2].hash, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(entries[2].size, 0);
    EXPECT_EQ(catalog.secureNotes, "notes");
    EXPECT_EQ(entryData(notesName()), QByteArray("notes"));
    EXPECT_EQ(entryData("Docs/a.txt"), QByteArray("alpha"));
    EXPECT_EQ(json::decodeDocument<ArchiveManifest>(entryData(manifestName())).entries, entries);

    // A second, independent ZIP implementation has to accept the archive too; this needs the unzip
    // tool on the machine running the test.
    const ProcessResult unzip = run("unzip", {"-t", zipPath()});
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output.toStdString();
}

TEST_F(VaultArchiveWritingTest, NotesNameDecidesWhatIsLeftOutOfTheManifest) {
    const PlannedArchiveSource userFile = fileSource(notesName(), "user data");

    // No notes name: the file is an ordinary source; the catalog has no notes.
    ArchivePreviewCatalog catalog = writeArchiveFile(planOf({userFile}), zipPath(), false);
    EXPECT_EQ(catalog.manifest.entries.size(), 1u);
    EXPECT_TRUE(catalog.secureNotes.isEmpty());

    // Invalid UTF-8 travels unchanged but gives no notes text.
    const QByteArray invalid("\xff\xfe broken", 9);
    catalog = writeArchiveFile(planOf({PlannedArchiveSource{notesName(), QString(), false, invalid.size(), Date::now(),
                                                            Date::now(), invalid}}),
                               zipPath());
    EXPECT_TRUE(catalog.manifest.entries.empty());
    EXPECT_TRUE(catalog.secureNotes.isEmpty());
    EXPECT_EQ(entryData(notesName()), invalid);

    // A folder under the notes name is written as a folder and left out; no notes text.
    catalog = writeArchiveFile(planOf({folderSource(notesName())}), zipPath());
    EXPECT_TRUE(catalog.manifest.entries.empty());
    EXPECT_TRUE(catalog.secureNotes.isEmpty());
    // Sources precede the documents, so the folder is entry 0.
    EXPECT_TRUE(ZIPArchiveIndex::load(zipPath()).entries[0].isDirectory);
}

TEST_F(VaultArchiveWritingTest, AFileThatChangedSincePlanningFailsTheStream) {
    for (const QByteArray& now : {QByteArray("shrunk"), QByteArray("grown well beyond the plan")}) {
        SCOPED_TRACE(now.toStdString());
        PlannedArchiveSource source = fileSource("a.txt", "planned content");
        // fileSource has already advanced the counter, so m_counter - 1 names the file it just
        // wrote. Overwriting it leaves 6 or 26 bytes where the plan promises 15, one case for each
        // direction.
        m_tree.file("src/" + QString::number(m_counter - 1), now);
        try {
            FileService::writeArchive(planOf({source}), metadataName(), manifestName(), notesName(), 4 << 20,
                                      [](QByteArrayView) {});
            ADD_FAILURE() << "no failure";
        } catch (const ArchiveError& error) {
            EXPECT_EQ(error.code(), ArchiveError::zipWriterInvariantFailed);
        }
    }
}

TEST_F(VaultArchiveWritingTest, FailuresPassThrough) {
    // A missing source, a refused path and a failing consumer end the stream with their own errors.
    PlannedArchiveSource missing = fileSource("a.txt", "x");
    missing.sourceURL = m_tree.path("nowhere");
    EXPECT_ANY_THROW(writeArchiveFile(planOf({missing}), zipPath()));
    EXPECT_THROW(writeArchiveFile(planOf({fileSource("a/../b", "x")}), zipPath()), ZIPWriterError);
    // The consumer's exception has to come out with its own type, not wrapped in an archive error.
    EXPECT_THROW(FileService::writeArchive(planOf({}), metadataName(), manifestName(), std::nullopt, 4 << 20,
                                           [](QByteArrayView) { throw std::runtime_error("disk full"); }),
                 std::runtime_error);
}

TEST_F(VaultArchiveWritingTest, CancellationStopsTheStreamWithinOnePiece) {
    const PreparedArchivePlan plan =
        planOf({fileSource("a.bin", QByteArray(12 << 20, 'a')), fileSource("b.bin", QByteArray(12 << 20, 'b'))});
    CancellationToken token;
    // The token is not passed to writeArchive; the scope is what makes it visible there, so it
    // must outlive the call.
    CancellationScope scope(token);
    qint64 received = 0;
    EXPECT_THROW(FileService::writeArchive(plan, metadataName(), manifestName(), notesName(), 4 << 20,
                                           [&](QByteArrayView piece) {
                                               received += piece.size();
                                               // Cancelling from inside the consumer means the
                                               // stream is already under way, with nearly all of
                                               // the 24 MiB of input still to come.
                                               token.cancel();
                                           }),
                 TaskCancelled);
    EXPECT_LT(received, 4 << 20);  // the local header and at most one deflated piece
}

TEST_F(VaultArchiveWritingTest, BothDocumentsCarryOneMoment) {
    writeArchiveFile(planOf({fileSource("a.txt", "a")}), zipPath());
    // The DOS time and date of the local headers stand at offsets 10 and 12.
    const QByteArray zip = readAll(zipPath());
    const ZIPArchiveIndex index = ZIPArchiveIndex::load(zipPath());
    // Takes four bytes, two of time and two of date. For a local header at offset 50 these are
    // bytes 60 to 63.
    const auto dosStamp = [&](const QString& name) {
        return zip.mid(qsizetype(index.entry(name)->localHeaderOffset) + 10, 4);
    };
    EXPECT_EQ(dosStamp(metadataName()), dosStamp(manifestName()));
}

}  // namespace
}  // namespace nuvra
