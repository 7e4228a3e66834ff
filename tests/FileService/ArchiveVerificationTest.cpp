/*
 * Builds ZIP archives from in-memory items, describes the same items in a manifest, and checks
 * that FileService::verifyArchive accepts the pair or refuses it with the expected error code.
 * Items usually go two ways: through withDocuments into the archive, which adds the metadata and
 * manifest files, and through manifestOf into the manifest, which does not list those two. verify
 * makes the call and hands on a progress callback, while failureOf turns a refusal into a code
 * that can be compared. The later tests cover damaged data, size and count limits, ignored system
 * entries and cancellation.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRandomGenerator>

#include "Core/CancellationToken.h"
#include "FileService/Zip/DataZipEntryProvider.h"
#include "FileService/FileService.h"
#include "FileService/Zip/StreamingZIPWriter.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveTestTree.h"
#include "support/ZipTestSupport.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

using namespace archivetest;

using Item = ziptest::ZipItem;

// A folder gets size 0 and an empty hash, a file its byte count and SHA-256 in hex. The dates are
// left at their defaults on both kinds.
ArchiveEntryManifest manifestEntryFor(const Item& item) {
    return ArchiveEntryManifest{item.path, item.isDirectory, item.isDirectory ? 0 : item.data.size(),
                                Date(),    Date(),           item.isDirectory ? QString() : testsupport::sha256Hex(item.data)};
}

class ArchiveVerificationTest : public ::testing::Test {
protected:
    // Works on its own copy of the list, so a caller can still pass the bare items to manifestOf.
    // Each document holds the two bytes "{}", which the progress totals below have to count.
    static QList<Item> withDocuments(QList<Item> items) {
        items.append(Item{metadataName(), "{}"});
        items.append(Item{manifestName(), "{}"});
        return items;
    }

    // Keeps the order of the items, so entries[i] describes items[i]. The mismatch cases rely on
    // this when they change an entry by index.
    static ArchiveManifest manifestOf(const QList<Item>& items) {
        ArchiveManifest manifest;
        for (const Item& item : items) manifest.entries.push_back(manifestEntryFor(item));
        return manifest;
    }

    static VerifiedArchiveFigures verify(const QString& zip, const ArchiveManifest& manifest,
                                         const FileService::ArchiveProgressCallback& progress = {}) {
        return FileService::verifyArchive(zip, manifest, metadataName(), manifestName(), notesName(), progress);
    }

    // Only ArchiveError is turned into a code; another exception type leaves the helper and fails
    // the test in gtest. If verification passes, the failure is already recorded and the returned
    // code merely satisfies the signature.
    static ArchiveError::Code failureOf(const QString& zip, const ArchiveManifest& manifest) {
        try {
            verify(zip, manifest);
        } catch (const ArchiveError& error) {
            return error.code();
        }
        ADD_FAILURE() << "verification passed";
        return ArchiveError::cancelled;
    }

    ArchiveTestTree m_tree;
};

TEST_F(ArchiveVerificationTest, AMatchingArchivePassesWithTheManifestsFigures) {
    // Three files of 300000, 3 and 0 bytes give the expected figures {3, 300003}. The folder is
    // not counted as a file, but the empty file is.
    const QList<Item> items{
        {"Docs", {}, true}, {"Docs/a.txt", QByteArray(300000, 'a')}, {"b.bin", "bee"}, {"empty", ""}};
    QList<Item> all = withDocuments(items);
    all.append(Item{notesName(), "gizli notlar"});
    for (CompressionLevel level : {CompressionLevel::fast, CompressionLevel::max}) {
        const QString zip = m_tree.zip(all, level);
        QList<std::pair<quint64, quint64>> reports;
        const VerifiedArchiveFigures figures = verify(zip, manifestOf(items), [&](quint64 done, quint64 total) {
            reports.append({done, total});
        });
        EXPECT_EQ(figures, (VerifiedArchiveFigures{3, 300003}));
        // Stops the test before first() and last() could be called on an empty list.
        ASSERT_GE(reports.size(), 2);
        // Progress covers more than the figures do: the two documents of 2 bytes each and the 12
        // bytes of notes are read as well, so the total is 300019 while the figures stay at
        // 300003.
        const quint64 total = 300003 + 2 + 2 + 12;
        EXPECT_EQ(reports.first(), (std::pair<quint64, quint64>{0, total}));
        EXPECT_EQ(reports.last(), (std::pair<quint64, quint64>{total, total}));
    }
}

TEST_F(ArchiveVerificationTest, OnlyTheDocumentsAgainstAnEmptyManifest) {
    EXPECT_EQ(verify(m_tree.zip(withDocuments({})), {}), (VerifiedArchiveFigures{0, 0}));
    // Notes may be present without being listed in the manifest, and they do not add to the
    // figures.
    EXPECT_EQ(verify(m_tree.zip(withDocuments({{notesName(), "n"}})), {}), (VerifiedArchiveFigures{0, 0}));
}

TEST_F(ArchiveVerificationTest, MismatchesAreRefused) {
    // The cases address these by index: entries[0] is the folder, entries[1] the five-byte file.
    const QList<Item> items{{"Docs", {}, true}, {"Docs/A.txt", "alpha"}};
    const QString zip = m_tree.zip(withDocuments(items));
    const ArchiveManifest good = manifestOf(items);

    struct Case {
        const char* what;
        std::function<void(ArchiveManifest&)> change;
        ArchiveError::Code expected;
    };
    // Each change breaks one rule, and the code tells which kind of rule it was: a limit, a
    // refused path and a duplicate have codes of their own, and the other mismatches share
    // invalidArchiveState. The size of 4294967297 is one byte more than 4 GiB.
    const Case cases[] = {
        {"hash differs", [](ArchiveManifest& m) { m.entries[1].hash = testsupport::sha256Hex("other"); },
         ArchiveError::invalidArchiveState},
        {"hash in upper case", [](ArchiveManifest& m) { m.entries[1].hash = m.entries[1].hash.toUpper(); },
         ArchiveError::invalidArchiveState},
        {"empty hash", [](ArchiveManifest& m) { m.entries[1].hash.clear(); }, ArchiveError::invalidArchiveState},
        {"size differs", [](ArchiveManifest& m) { m.entries[1].size = 4; }, ArchiveError::invalidArchiveState},
        {"letter case", [](ArchiveManifest& m) { m.entries[1].path = "Docs/a.txt"; },
         ArchiveError::invalidArchiveState},
        {"file listed as folder", [](ArchiveManifest& m) { m.entries[1].isDirectory = true; },
         ArchiveError::invalidArchiveState},
        {"folder listed as file", [](ArchiveManifest& m) { m.entries[0].isDirectory = false; },
         ArchiveError::invalidArchiveState},
        {"entry missing from the manifest", [](ArchiveManifest& m) { m.entries.pop_back(); },
         ArchiveError::invalidArchiveState},
        {"listed entry missing from the archive",
         [](ArchiveManifest& m) {
             m.entries.push_back(ArchiveEntryManifest{"Other", true, 0, {}, {}, ""});
         },
         ArchiveError::invalidArchiveState},
        {"not canonical", [](ArchiveManifest& m) { m.entries[0].path = "Docs/"; }, ArchiveError::invalidArchiveState},
        {"backslash", [](ArchiveManifest& m) { m.entries[1].path = "Docs\\A.txt"; }, ArchiveError::invalidArchiveState},
        {"refused path", [](ArchiveManifest& m) { m.entries[1].path = "../A.txt"; },
         ArchiveError::pathTraversalDetected},
        {"duplicate", [](ArchiveManifest& m) { m.entries.push_back(m.entries[1]); },
         ArchiveError::duplicateEntryFailure},
        {"named like the notes", [](ArchiveManifest& m) { m.entries[1].path = ".NV_SECURE_NOTES.txt"; },
         ArchiveError::invalidArchiveState},
        {"named like the metadata", [](ArchiveManifest& m) { m.entries[1].path = ".nvmeta.json"; },
         ArchiveError::invalidArchiveState},
        {"negative size", [](ArchiveManifest& m) { m.entries[1].size = -1; }, ArchiveError::extractionLimitExceeded},
        {"file over 4 GiB", [](ArchiveManifest& m) { m.entries[1].size = 4294967297; },
         ArchiveError::extractionLimitExceeded},
    };
    // Shows that the unchanged pair passes, so a refusal below comes from the change made by that
    // case.
    EXPECT_NO_THROW(verify(zip, good));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per case keeps one change from leaking into the next.
        ArchiveManifest manifest = good;
        c.change(manifest);
        EXPECT_EQ(failureOf(zip, manifest), c.expected);
    }
}

TEST_F(ArchiveVerificationTest, ASizeMismatchIsFoundBeforeAnyContentIsRead) {
    const QList<Item> items{{"a.txt", "alpha"}};
    ArchiveManifest manifest = manifestOf(items);
    // The file has 5 bytes. In the passing test the first report is {0, total}, so zero calls here
    // means the refusal comes even before that opening report.
    manifest.entries[0].size = 6;
    int calls = 0;
    EXPECT_THROW(verify(m_tree.zip(withDocuments(items)), manifest, [&](quint64, quint64) { ++calls; }), ArchiveError);
    EXPECT_EQ(calls, 0);
}

TEST_F(ArchiveVerificationTest, DocumentsMustBePresentAsFiles) {
    // In turn: the metadata is absent, the archive is empty, and the metadata name belongs to a
    // folder.
    EXPECT_EQ(failureOf(m_tree.zip({{"a.txt", "a"}, {manifestName(), "{}"}}), manifestOf({{"a.txt", "a"}})),
              ArchiveError::invalidArchiveState);
    EXPECT_EQ(failureOf(m_tree.zip({}), {}), ArchiveError::invalidArchiveState);
    EXPECT_EQ(failureOf(m_tree.zip({{metadataName(), {}, true}, {manifestName(), "{}"}}), {}),
              ArchiveError::invalidArchiveState);
    // A document under a name in capitals is found by the lookup but then is an unlisted entry.
    EXPECT_EQ(failureOf(m_tree.zip({{".NVMETA.json", "{}"}, {manifestName(), "{}"}}), {}),
              ArchiveError::invalidArchiveState);
}

TEST_F(ArchiveVerificationTest, SystemEntriesAreIgnoredOnlyWhereReadersDropThem) {
    const QList<Item> ignored{
        {"__MACOSX", {}, true}, {"__MACOSX/._a.txt", "resource"}, {".DS_Store", "x"}, {"Docs/.DS_Store", "y"}};
    const QList<Item> listed{{"Docs", {}, true}};
    // The ignored entries are in the archive but not in the manifest, which would be a refusal for
    // ordinary names.
    EXPECT_NO_THROW(verify(m_tree.zip(withDocuments(ignored + listed)), manifestOf(listed)));

    // Near misses of the ignored names: __MACOSX below the top level, a longer name with the same
    // beginning, and .DS_Store in lower case. They count as user files, so they are refused when
    // unlisted and accepted once listed.
    for (const Item& ordinary : {Item{"Docs/__MACOSX/x", "x"}, Item{"__MACOSX2", "x"}, Item{".ds_store", "x"}}) {
        SCOPED_TRACE(ordinary.path.toStdString());
        const QString zip = m_tree.zip(withDocuments(listed + QList<Item>{ordinary}));
        EXPECT_EQ(failureOf(zip, manifestOf(listed)), ArchiveError::invalidArchiveState);
        EXPECT_NO_THROW(verify(zip, manifestOf(listed + QList<Item>{ordinary})));
    }
    // A manifest entry with an ignored path can never be met.
    EXPECT_EQ(failureOf(m_tree.zip(withDocuments(ignored)), manifestOf({{".DS_Store", "x"}})),
              ArchiveError::invalidArchiveState);

    // .DS_Store is ignored at any depth, __MACOSX only as the first path component.
    EXPECT_TRUE(FileService::isIgnoredArchivePath("a/b/.DS_Store"));
    EXPECT_TRUE(FileService::isIgnoredArchivePath("__MACOSX"));
    EXPECT_FALSE(FileService::isIgnoredArchivePath("a/__MACOSX/x"));
    EXPECT_FALSE(FileService::isIgnoredArchivePath("__MACOSX2/x"));
}

TEST_F(ArchiveVerificationTest, CorruptDataIsRefused) {
    QByteArray content(200000, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, and 200000 divides evenly by 4, so no byte
    // stays uninitialized.
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(content.data()), content.size() / 4);
    const QList<Item> items{{"a.txt", content}};
    for (CompressionLevel level : {CompressionLevel::fast, CompressionLevel::max}) {
        const QString zip = m_tree.zip(withDocuments(items), level);
        QFile file(zip);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Flip a byte in the middle of the first entry's data.
        const qint64 offset = 30 + 5 + 60;
        // The offset is 95: the 30 fixed bytes of a ZIP local header, the 5 bytes of the name
        // "a.txt", and 60 more.
        file.seek(offset);
        char byte = 0;
        file.getChar(&byte);
        // getChar moved the position on by one, so without this seek the next byte would be
        // overwritten.
        file.seek(offset);
        // XOR with a non-zero value changes the byte whatever it was.
        file.putChar(char(byte ^ 0x55));
        // Writes out the buffered change before the archive is opened again for verification.
        file.close();
        EXPECT_EQ(failureOf(zip, manifestOf(items)), ArchiveError::invalidArchiveState);
    }
}

TEST_F(ArchiveVerificationTest, ManifestLimits) {
    ArchiveManifest many;
    for (int i = 0; i < 25001; ++i) {
        many.entries.push_back(ArchiveEntryManifest{QStringLiteral("f%1").arg(i), false, 0, {}, {}, testsupport::sha256Hex("")});
    }
    // No archive is created under this path, so the limit code can only come from checking the
    // manifest before the file is opened.
    EXPECT_EQ(failureOf(m_tree.path("not-read.zip"), many), ArchiveError::extractionLimitExceeded);

    ArchiveManifest large;
    for (int i = 0; i < 8; ++i) {
        // Eight files of exactly 4 GiB make 34359738368 bytes, 32 GiB. None is over the
        // single-file limit tested above, so it is the one-byte entry added next that takes the
        // sum too far.
        large.entries.push_back(ArchiveEntryManifest{QStringLiteral("f%1").arg(i), false, 4294967296, {}, {}, ""});
    }
    large.entries.push_back(ArchiveEntryManifest{"one-more", false, 1, {}, {}, ""});
    EXPECT_EQ(failureOf(m_tree.path("not-read.zip"), large), ArchiveError::extractionLimitExceeded);
}

TEST_F(ArchiveVerificationTest, SidecarsAreBoundedApartFromTheUsersFiles) {
    // The manifest is empty, so the notes alone cause the refusal at one byte over the limit; the
    // second half shows that the exact limit still passes.
    const QByteArray big(int(VaultSidecarNames::maximumSidecarSize) + 1, 'n');
    EXPECT_EQ(failureOf(m_tree.zip(withDocuments({{notesName(), big}}), CompressionLevel::fast), {}),
              ArchiveError::extractionLimitExceeded);
    const QByteArray fits(int(VaultSidecarNames::maximumSidecarSize), 'n');
    EXPECT_NO_THROW(verify(m_tree.zip(withDocuments({{notesName(), fits}}), CompressionLevel::fast), {}));
}

TEST_F(ArchiveVerificationTest, CancellationStopsWithinOneBlock) {
    QByteArray large(48 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32*>(large.data()), large.size() / 4);
    const QList<Item> items{{"large.bin", large}};
    const QString zip = m_tree.zip(withDocuments(items), CompressionLevel::fast);

    CancellationToken token;
    // verify takes no token, so the scope has to be in place before the call for the token to
    // reach it.
    CancellationScope scope(token);
    quint64 processedAtCancel = 0;
    quint64 lastSeen = 0;
    try {
        verify(zip, manifestOf(items), [&](quint64 done, quint64) {
            lastSeen = done;
            // Skips the opening report of 0, so that cancellation falls after some content was
            // processed, and cancels only once.
            if (done > 0 && !token.isCancelled()) {
                processedAtCancel = done;
                token.cancel();
            }
        });
        ADD_FAILURE() << "not cancelled";
    } catch (const TaskCancelled&) {
    }
    // Without this check the next one would also hold as 0 == 0 if no content had ever been
    // reported.
    EXPECT_GT(processedAtCancel, 0u);
    EXPECT_EQ(lastSeen, processedAtCancel);  // no further report: the next block was never read
}

}  // namespace
}  // namespace nuvra
