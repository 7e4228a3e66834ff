/*
 * Checks the JSON form of a text index snapshot, of its entries and of the identity of the archive
 * file it belongs to. Tests of whole snapshots copy and alter one sample, while entries and
 * identities are decoded from short literal documents. One test leaves JSON aside and reads
 * identities from real files in a temporary folder. The last ones look entries up by path, with
 * keys in NFC form.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Core/TextUtilities.h"
#include "Models/ArchiveTextIndexSnapshot.h"
#include "RecordFixtures.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

ArchiveTextIndexSnapshot sampleSnapshot() {
    // The identity holds size, device, inode, modification time and change time, in that order.
    // The times have 19 digits, more than a double can hold exactly (whole numbers are exact up to
    // 2^53, about 9.0e15), so passing them through a double would break the golden round trip.
    return {QStringLiteral("/home/ayse/Belgeler/Vergi 2026.nv"),
            QStringLiteral("Vergi 2026.nv"),
            date(787654000.5),
            ArchiveFileIdentity{1048576, 66306, 1234567, 1766000000123456789, 1766000000987654321},
            date(787654321.25),
            {{QStringLiteral("notlar.txt"), QStringLiteral("Kira sözleşmesi\nyenilenecek"), false},
             {QStringLiteral("Belgeler/uzun.md"), QStringLiteral("# Başlık"), true}}};
}

}  // namespace

TEST(TextIndexRecords, RoundTripTheGoldenSnapshot) { expectGolden("text_index_snapshot.json", sampleSnapshot()); }

TEST(TextIndexRecords, SnapshotWithoutIdentityLeavesTheKeyOut) {
    ArchiveTextIndexSnapshot snapshot = sampleSnapshot();
    snapshot.archiveIdentity.reset();
    snapshot.entries.clear();
    const QByteArray text = json::encodeDocument(snapshot);
    EXPECT_FALSE(text.contains("archiveIdentity"));
    EXPECT_EQ(json::decodeDocument<ArchiveTextIndexSnapshot>(text), snapshot);
    EXPECT_TRUE(snapshot.entriesByPath().isEmpty());
}

// displayText wins when it is present and not null, then searchableText, then an empty string. A
// displayText of the wrong type fails instead of counting as absent. isTruncated reads as false
// when missing or null, but the string "true" is refused, and path is required.
TEST(TextIndexRecords, EntryDecodingFallsBackToSearchableText) {
    struct Row {
        const char* document;
        const char* displayText;  // null: decoding fails
        bool isTruncated;
    };
    const Row rows[] = {
        {R"({"path":"a","searchableText":"eski"})", "eski", false},
        {R"({"path":"a","displayText":"yeni","searchableText":"eski"})", "yeni", false},
        {R"({"path":"a","displayText":null,"searchableText":"eski"})", "eski", false},
        {R"({"path":"a","displayText":"yeni","searchableText":7})", "yeni", false},  // fallback never read
        {R"({"path":"a"})", "", false},
        {R"({"path":"a","displayText":"x","isTruncated":null})", "x", false},
        {R"({"path":"a","displayText":"x","isTruncated":true})", "x", true},
        {R"({"path":"a","displayText":"x","isTruncated":"true"})", nullptr, false},
        {R"({"path":"a","displayText":3})", nullptr, false},
        {R"({"path":"a","searchableText":["x"]})", nullptr, false},
        {R"({"displayText":"x"})", nullptr, false},
        {R"({"path":null,"displayText":"x"})", nullptr, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.document);
        if (!row.displayText) {
            EXPECT_FALSE(decodes<ArchiveTextIndexEntry>(row.document));
            continue;
        }
        const auto entry = json::decodeDocument<ArchiveTextIndexEntry>(row.document);
        EXPECT_EQ(entry.path, QStringLiteral("a"));
        EXPECT_EQ(entry.displayText, QString::fromUtf8(row.displayText));
        EXPECT_EQ(entry.isTruncated, row.isTruncated);
    }
    // Writing an old entry again moves it to the present form: the text changes its key to
    // displayText, and isTruncated is spelled out although it was absent.
    const auto old = json::decodeDocument<ArchiveTextIndexEntry>(R"({"path":"a","searchableText":"eski"})");
    EXPECT_EQ(json::encodeDocument(old), QByteArray(R"({"path":"a","displayText":"eski","isTruncated":false})"));
}

TEST(TextIndexRecords, IdentityNeedsAllFiveIntegers) {
    const char* rows[] = {
        R"({"fileSize":1,"deviceID":2,"inode":3,"modifiedAtNanos":4})",
        R"({"fileSize":1,"deviceID":2,"inode":3,"modifiedAtNanos":4,"changedAtNanos":null})",
        R"({"fileSize":-1,"deviceID":2,"inode":3,"modifiedAtNanos":4,"changedAtNanos":5})",
        R"({"fileSize":1,"deviceID":2,"inode":"3","modifiedAtNanos":4,"changedAtNanos":5})",
        R"({"fileSize":1,"deviceID":2,"inode":3,"modifiedAtNanos":4.5,"changedAtNanos":5})",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(decodes<ArchiveFileIdentity>(row));
    }
    // 18446744073709551615 is 2^64 - 1, so the size must be read as an unsigned 64-bit number.
    // Times are signed, which makes -4 valid, and a device of 0 is accepted.
    const auto identity = json::decodeDocument<ArchiveFileIdentity>(
        R"({"fileSize":18446744073709551615,"deviceID":0,"inode":3,"modifiedAtNanos":-4,"changedAtNanos":5})");
    EXPECT_EQ(identity.fileSize, std::numeric_limits<quint64>::max());
    EXPECT_EQ(identity.modifiedAtNanos, -4);
}

TEST(TextIndexRecords, IdentityOfAFileDoesNotFollowAFinalLink) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("kasa.nv"));
    const QString link = dir.filePath(QStringLiteral("bağ.nv"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    // Closing flushes the five bytes, so the size on disk is 5 when the identity is taken.
    file.close();
    // On Unix this makes a symbolic link, which has an inode of its own. The inodes compared below
    // would be equal if ofFile() went through to the target.
    ASSERT_TRUE(QFile::link(target, link));

    const auto ofTarget = ArchiveFileIdentity::ofFile(target);
    const auto ofLink = ArchiveFileIdentity::ofFile(link);
    ASSERT_TRUE(ofTarget && ofLink);
    EXPECT_EQ(ofTarget->fileSize, 5u);
    // The bound is 1.5e9 seconds since the Unix epoch, times 1e9. A time given in seconds or
    // milliseconds would be far below 1.5e18 and fail.
    EXPECT_GT(ofTarget->modifiedAtNanos, 1'500'000'000LL * 1'000'000'000LL);
    EXPECT_NE(ofTarget->inode, ofLink->inode);
    EXPECT_FALSE(ArchiveFileIdentity::ofFile(dir.filePath(QStringLiteral("yok.nv"))));
    EXPECT_FALSE(ArchiveFileIdentity::ofFile(QString()));
}

TEST(TextIndexRecords, EntriesByPathHoldsEveryEntry) {
    const auto snapshot = sampleSnapshot();
    const auto map = snapshot.entriesByPath();
    ASSERT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(QStringLiteral("Belgeler/uzun.md")), snapshot.entries[1]);
    EXPECT_EQ(map.value(QStringLiteral("notlar.txt")), snapshot.entries[0]);
}

TEST(TextIndexRecords, EntriesByPathFindsAPathInEitherNormalisationForm) {
    // Both strings show the same name, but here each accented letter is one code point, while the
    // next line uses a base letter and a combining mark. As plain strings they differ.
    const QString composed = QString::fromUtf8("Belgeler/\u00f6zge\u00e7mi\u015f.txt");
    const QString decomposed = QString::fromUtf8("Belgeler/o\u0308zgec\u0327mis\u0327.txt");
    ASSERT_NE(composed, decomposed);
    ArchiveTextIndexSnapshot snapshot = sampleSnapshot();
    snapshot.entries.push_back({decomposed, QStringLiteral("CV"), false});
    const auto map = snapshot.entriesByPath();
    ASSERT_EQ(map.size(), 3);
    for (const QString& path : {composed, decomposed}) {
        SCOPED_TRACE(path.toStdString());
        // The entry was added with the decomposed path, yet the map has it under the composed one.
        // A caller must therefore pass a path through nfc() before a lookup; value() gives a
        // default entry for an unknown key, not an error.
        EXPECT_EQ(map.value(nfc(path)), snapshot.entries[2]);
    }
}
