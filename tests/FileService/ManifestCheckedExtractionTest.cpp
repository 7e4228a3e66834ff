/*
 * ZIP archives are built from a list of items and extracted against a manifest made from the same
 * list, to show that extraction gives either the whole tree or nothing. Each test zips its items
 * with `withDocuments`, describes them with `manifestOf`, may alter the manifest, and calls
 * `extract`. Success is judged by comparing the tree and each file's bytes with the items. Failure
 * and cancellation are judged by the error and by an output folder that is absent or as it was
 * before.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <atomic>
#include <thread>

#include "Core/CancellationToken.h"
#include "FileService/FileService.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveErrors.h"
#include "support/ArchiveTestTree.h"
#include "support/ZipTestSupport.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

using namespace archivetest;

using Item = ziptest::ZipItem;

// The same size and seed give the same bytes, so a failure can be repeated. Such bytes hardly
// compress, which keeps the archive's data about as large as the files.
QByteArray randomBytes(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char(generator.generate() & 0xff);
    return bytes;
}

// Everything below `folder`, relative paths, files and folders alike.
QStringList treeOf(const QString& folder) {
    QStringList items;
    // Hidden and system entries are included so that a leftover with a dot name shows up too. A
    // folder that does not exist gives an empty list, which the cancellation test's watcher relies
    // on.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) items.append(QDir(folder).relativeFilePath(it.next()));
    items.sort();
    return items;
}

class ManifestCheckedExtractionTest : public ::testing::Test {
protected:
    // Works on its own copy of the list, so the caller's `items` stays free of the three documents
    // and `manifestOf(items)` does not list them.
    static QList<Item> withDocuments(QList<Item> items) {
        items.append(Item{metadataName(), "{}"});
        items.append(Item{manifestName(), "{}"});
        items.append(Item{notesName(), "gizli notlar"});
        return items;
    }

    // Entries keep the order of `items`, so an index means the same item in both; tests use this
    // to alter a chosen entry. A folder gets size 0 and an empty hash.
    static ArchiveManifest manifestOf(const QList<Item>& items) {
        ArchiveManifest manifest;
        for (const Item& item : items)
            manifest.entries.push_back(ArchiveEntryManifest{item.path, item.isDirectory,
                                                            item.isDirectory ? 0 : item.data.size(), Date(), Date(),
                                                            item.isDirectory ? QString() : testsupport::sha256Hex(item.data)});
        return manifest;
    }

    static VerifiedArchiveFigures extract(const QString& zip, const ArchiveManifest& manifest, const QString& to,
                                          const FileService::ArchiveProgressCallback& progress = {}) {
        return FileService::extractVerifiedArchive(zip, manifest, to, metadataName(), manifestName(), notesName(),
                                                   progress);
    }

    ArchiveTestTree m_tree;
};

TEST_F(ManifestCheckedExtractionTest, ManySmallFilesAndALargeOneRoundTrip) {
    QList<Item> items{{"Docs", {}, true}, {"Empty folder", {}, true}};
    qint64 bytes = 0;
    for (int i = 0; i < 300; ++i) {
        const QString folder = QStringLiteral("Docs/d%1").arg(i % 7);
        // Sizes rise by 37 bytes and wrap below 5000: file 0 is empty, file 135 has 4995 bytes and
        // file 136 has 32.
        Item item{folder + QStringLiteral("/f%1.txt").arg(i), randomBytes(i * 37 % 5000, quint32(i))};
        bytes += item.data.size();
        items.append(item);
    }
    // Larger than a job's batch and than a block of the reader, half of it compressible.
    QByteArray large = randomBytes(3 * 1024 * 1024, 99) + QByteArray(4 * 1024 * 1024, 'z');
    bytes += large.size();
    items.append(Item{"big.bin", large});
    items.append(Item{"empty", ""});
    const QString zip = m_tree.zip(withDocuments(items), CompressionLevel::fast);
    const QString out = m_tree.path("out");

    QList<std::pair<quint64, quint64>> reports;
    const VerifiedArchiveFigures figures = extract(zip, manifestOf(items), out, [&](quint64 done, quint64 total) {
        reports.append({done, total});
    });

    // 302 is the 300 small files, big.bin and the empty one. Folders are not counted, and neither
    // are the three documents or their bytes.
    EXPECT_EQ(figures, (VerifiedArchiveFigures{302, bytes}));
    QStringList expected;
    for (const Item& item : items) {
        expected.append(item.path);
        // The folders d0 to d6 are neither in the archive nor in the manifest as entries;
        // extraction has to make them for their files. "Docs/d3/f3.txt" adds "Docs/d3", and the
        // repeats are removed below.
        if (item.path.startsWith("Docs/d")) expected.append(item.path.section(u'/', 0, 1));
        if (item.isDirectory) {
            EXPECT_TRUE(QFileInfo(out + u'/' + item.path).isDir()) << item.path.toStdString();
        } else {
            EXPECT_EQ(readAll(out + u'/' + item.path), item.data) << item.path.toStdString();
        }
    }
    expected.removeDuplicates();
    expected.sort();
    EXPECT_EQ(treeOf(out), expected);  // the documents and the notes are checked, not written
    ASSERT_GE(reports.size(), 2);
    // Progress also covers the documents that are checked but not written: "{}" twice and the 12
    // bytes of the notes.
    const quint64 total = quint64(bytes) + 2 + 2 + 12;
    EXPECT_EQ(reports.first(), (std::pair<quint64, quint64>{0, total}));
    EXPECT_EQ(reports.last(), (std::pair<quint64, quint64>{total, total}));
    // In Qt's permission flags, which are hexadecimal and not octal, 0x0070 is the group and
    // 0x0007 is others: neither may have any access.
    EXPECT_EQ(QFileInfo(out + "/big.bin").permissions() & 0x0077, 0);
}

TEST_F(ManifestCheckedExtractionTest, ATamperedFileFailsAndLeavesNothing) {
    // The archive is sound (every CRC-32 matches); only the manifest's hash of one file disagrees.
    QList<Item> items{{"A", {}, true}};
    for (int i = 0; i < 200; ++i) items.append(Item{QStringLiteral("A/%1.bin").arg(i), randomBytes(20000, i)});
    items.append(Item{"large.bin", randomBytes(6 * 1024 * 1024, 7)});
    const QString zip = m_tree.zip(withDocuments(items), CompressionLevel::fast);
    // Index 0 is the folder "A", so 150 is A/149.bin, a small file in the middle, and the last
    // index is large.bin. The mismatch is thus met both among many small files and in a big one.
    for (const qsizetype tampered : {qsizetype(150), items.size() - 1}) {
        SCOPED_TRACE(tampered);
        ArchiveManifest manifest = manifestOf(items);
        manifest.entries[size_t(tampered)].hash = testsupport::sha256Hex("something else");

        const QString fresh = m_tree.path(QStringLiteral("fresh-%1").arg(tampered));
        EXPECT_EQ(testsupport::archiveErrorOf([&] { extract(zip, manifest, fresh); }),
                  ArchiveError::invalidArchiveState);
        EXPECT_FALSE(QFileInfo::exists(fresh));  // made by the call, so taken away with everything in it

        // The folder was there before the call, so a failure must take back only what the
        // extraction put in it and leave the user's file.
        const QString existing = m_tree.folder(QStringLiteral("existing-%1").arg(tampered));
        m_tree.file(QStringLiteral("existing-%1/keep.txt").arg(tampered), "mine");
        EXPECT_EQ(testsupport::archiveErrorOf([&] { extract(zip, manifest, existing); }),
                  ArchiveError::invalidArchiveState);
        EXPECT_EQ(treeOf(existing), QStringList{"keep.txt"});
        EXPECT_EQ(readAll(existing + "/keep.txt"), "mine");
    }
}

// Each case sets the archive or the manifest apart in one respect, and the output folder must not
// even be made. An empty `change` leaves the manifest as it is, for the cases where the archive is
// what differs.
TEST_F(ManifestCheckedExtractionTest, DisagreementsWithTheManifestFailBeforeWriting) {
    const QList<Item> items{{"Docs", {}, true}, {"Docs/a.txt", "alpha"}, {"b.txt", "bee"}};
    struct Case {
        const char* what;
        QList<Item> archive;                           // the user's entries in the ZIP
        std::function<void(ArchiveManifest&)> change;  // applied to the manifest of `items`
        ArchiveError::Code expected;
    };
    const Case cases[] = {
        {"entry not listed", items + QList<Item>{{"extra.txt", "x"}}, {}, ArchiveError::invalidArchiveState},
        {"listed entry missing", {items[0], items[1]}, {}, ArchiveError::invalidArchiveState},
        {"size differs", items, [](ArchiveManifest& m) { m.entries[2].size = 2; }, ArchiveError::invalidArchiveState},
        {"file listed as folder", items, [](ArchiveManifest& m) { m.entries[2].isDirectory = true; },
         ArchiveError::invalidArchiveState},
        {"letter case", items, [](ArchiveManifest& m) { m.entries[1].path = "docs/a.txt"; },
         ArchiveError::invalidArchiveState},
        {"refused path", items, [](ArchiveManifest& m) { m.entries[2].path = "../b.txt"; },
         ArchiveError::pathTraversalDetected},
        {"file over 4 GiB", items, [](ArchiveManifest& m) { m.entries[2].size = 4294967297; },
         ArchiveError::extractionLimitExceeded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString zip = m_tree.zip(withDocuments(c.archive), CompressionLevel::fast);
        ArchiveManifest manifest = manifestOf(items);
        if (c.change) c.change(manifest);
        const QString out = m_tree.path("out");
        EXPECT_EQ(testsupport::archiveErrorOf([&] { extract(zip, manifest, out); }), c.expected);
        EXPECT_FALSE(QFileInfo::exists(out));
    }
    // Without the two documents nothing is written either.
    const QString bare = m_tree.zip(items, CompressionLevel::fast);
    EXPECT_EQ(testsupport::archiveErrorOf([&] { extract(bare, manifestOf(items), m_tree.path("out")); }),
              ArchiveError::invalidArchiveState);
    EXPECT_FALSE(QFileInfo::exists(m_tree.path("out")));
}

TEST_F(ManifestCheckedExtractionTest, CancellationLeavesNothing) {
    QList<Item> items;
    // Eight files of 24 MiB, 192 MiB in all, give the watcher time to cancel while writing goes
    // on. Each repeats a single letter, so the archive itself stays small.
    for (int i = 0; i < 8; ++i)
        items.append(Item{QStringLiteral("f%1.bin").arg(i), QByteArray(24 << 20, char('a' + i))});
    const QString zip = m_tree.zip(withDocuments(items), CompressionLevel::fast);
    const ArchiveManifest manifest = manifestOf(items);

    CancellationToken before;
    before.cancel();
    {
        // `extract` is handed no token; the scope is what puts the cancelled one in force around
        // the call.
        const CancellationScope scope(before);
        EXPECT_THROW(extract(zip, manifest, m_tree.path("before")), TaskCancelled);
    }
    EXPECT_FALSE(QFileInfo::exists(m_tree.path("before")));

    // Cancelled while files are being written: a watcher cancels once the first file appears.
    const QString out = m_tree.path("during");
    CancellationToken during;
    std::atomic<bool> finished{false};
    // Polls until something appears under `out`. The `finished` flag ends the wait if the
    // extraction is over before anything was seen, since `out` may then stay empty for good.
    std::thread watcher([&] {
        while (!finished.load() && treeOf(out).isEmpty()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        during.cancel();
    });
    {
        const CancellationScope scope(during);
        EXPECT_THROW(extract(zip, manifest, out), TaskCancelled);
    }
    // Has to come before the join: a watcher that saw no file would otherwise loop on and the join
    // would not return.
    finished.store(true);
    watcher.join();
    EXPECT_FALSE(QFileInfo::exists(out));
}

}  // namespace
}  // namespace nuvra
