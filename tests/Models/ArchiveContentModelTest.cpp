/*
 * Pins the JSON form of the vault documents and the equality and hash rules of the model types.
 * Documents go through json::decodeDocument and json::encodeDocument, many of them from fixtures
 * loaded by modelFixture, so a change in key order, number format or the handling of optionals
 * shows as a difference in bytes. Decoding ignores members it does not know but throws
 * json::DecodeError when a required member is missing or has the wrong type. The item and tree
 * tests build their values in code and check that equal values hash alike and that a changed field
 * or shape alters both results.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <functional>

#include "ModelFixtures.h"
#include "Models/ArchiveEntryManifest.h"
#include "Models/ArchiveItem.h"
#include "Models/ArchiveManifest.h"
#include "Models/ArchiveMetadata.h"
#include "Models/ArchivePreviewCatalog.h"
#include "Models/ArchiveTreeNode.h"

using namespace nuvra;
using nuvra::test::modelFixture;

namespace {

// Decodes into T and encodes the result again, so whatever T does not hold is lost on the way. T
// cannot be deduced from the bytes and is named by the caller; each instance then fits the
// std::function column of the golden table.
template <typename T>
QByteArray roundTrip(const QByteArray& document) {
    return json::encodeDocument(json::decodeDocument<T>(document));
}

// Takes the names from RawValues<Key>::table in table order, which is the order the encoder is
// expected to write them in.
template <typename Key>
std::vector<std::string> codingKeyNames() {
    std::vector<std::string> names;
    for (const auto& [key, name] : RawValues<Key>::table) names.emplace_back(name);
    return names;
}

// Lists the top-level names only, in the order the parsed value iterates them. The order test
// depends on json::Json keeping the order of the document: a map that sorts its keys would give
// alphabetical names whatever was written.
std::vector<std::string> memberNames(const QByteArray& document) {
    std::vector<std::string> names;
    const json::Json parsed = json::parse(document);
    for (auto it = parsed.begin(); it != parsed.end(); ++it) names.push_back(it.key());
    return names;
}

// Splits accented letters into base letter and combining mark: "Ç" becomes "C" followed by U+0327.
// The text reads the same but its code units differ.
QString nfd(const char* utf8) { return QString::fromUtf8(utf8).normalized(QString::NormalizationForm_D); }

}  // namespace

// Comparing bytes is stricter than comparing decoded values: it also fixes member order, spacing,
// escaping and the way numbers are written.
TEST(VaultDocuments, GoldenDocumentsRoundTripByteForByte) {
    struct Row {
        const char* fixture;
        std::function<QByteArray(const QByteArray&)> roundTrip;
    };
    const Row rows[] = {
        {"entry_manifest_file.json", roundTrip<ArchiveEntryManifest>},
        {"manifest.json", roundTrip<ArchiveManifest>},
        {"manifest_empty.json", roundTrip<ArchiveManifest>},
        {"metadata_full.json", roundTrip<ArchiveMetadata>},
        {"metadata_minimal.json", roundTrip<ArchiveMetadata>},
        {"preview_catalog.json", roundTrip<ArchivePreviewCatalog>},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fixture);
        const QByteArray golden = modelFixture(row.fixture);
        // An empty fixture stops here with a clear failure instead of surfacing as a DecodeError
        // from the parser.
        ASSERT_FALSE(golden.isEmpty());
        EXPECT_EQ(row.roundTrip(golden), golden);
    }
}

// Whole lists are compared, so a fixture must carry every member of its type, optional ones
// included. That is why the full metadata document is used and not the minimal one, while an empty
// manifest is enough because only top-level names count.
TEST(VaultDocuments, KeysAreWrittenInDeclarationOrder) {
    EXPECT_EQ(memberNames(modelFixture("entry_manifest_file.json")), codingKeyNames<ArchiveEntryManifest::CodingKey>());
    EXPECT_EQ(memberNames(modelFixture("metadata_full.json")), codingKeyNames<ArchiveMetadata::CodingKey>());
    EXPECT_EQ(memberNames(modelFixture("preview_catalog.json")), codingKeyNames<ArchivePreviewCatalog::CodingKey>());
    EXPECT_EQ(memberNames(modelFixture("manifest_empty.json")), codingKeyNames<ArchiveManifest::CodingKey>());
}

TEST(VaultDocuments, DecodesTheValuesOfTheDocuments) {
    const auto metadata = json::decodeDocument<ArchiveMetadata>(modelFixture("metadata_full.json"));
    EXPECT_EQ(metadata.version, 11);
    // The fraction .125 is exact in binary, so the comparison needs no tolerance.
    EXPECT_EQ(metadata.createdAt.referenceSeconds(), 787000000.125);
    EXPECT_EQ(metadata.fileCount, 2);
    // This total is above 4294967296, the number of values 32 bits can hold, so a narrower field
    // would lose its upper part.
    EXPECT_EQ(metadata.originalTotalSize, 4295015509);
    EXPECT_EQ(metadata.archiveName, QStringLiteral("Aile Arşivi.nv"));
    EXPECT_EQ(metadata.comment, QStringLiteral("ilk evimizin kapı numarası"));
    EXPECT_EQ(metadata.compression, CompressionLevel::max);
    EXPECT_EQ(metadata.isHiddenVolume, true);
    EXPECT_EQ(metadata.requiresBiometricUnlock, false);
    EXPECT_EQ(metadata.expirationDate, Date::fromReferenceSeconds(789592000));

    const auto manifest = json::decodeDocument<ArchiveManifest>(modelFixture("manifest.json"));
    ASSERT_EQ(manifest.entries.size(), 3u);
    EXPECT_TRUE(manifest.entries[0].isDirectory);
    EXPECT_EQ(manifest.entries[0].createdAt.toDateTime(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(manifest.entries[0].modifiedAt.referenceSeconds(), 1.5);
    EXPECT_EQ(manifest.entries[1].hash.size(), 64);
    EXPECT_EQ(manifest.entries[2].path, QStringLiteral("Fotoğraflar/İstanbul 🌉.heic"));
    // Exactly 2^32: cut to 32 bits, this size would read as 0.
    EXPECT_EQ(manifest.entries[2].size, 4294967296);

    const auto catalog = json::decodeDocument<ArchivePreviewCatalog>(modelFixture("preview_catalog.json"));
    EXPECT_EQ(catalog.catalogVersion, 1);
    EXPECT_EQ(catalog.metadata.archiveName, QStringLiteral("Rapor.nv"));
    EXPECT_EQ(catalog.manifest.entries.size(), 1u);
    // The note holds quotes, a line break and a tab, which JSON can only carry escaped, so this
    // checks that the escapes are undone.
    EXPECT_EQ(catalog.secureNotes, QStringLiteral("Kasa şifresi \"kasa\" değil.\nİkinci satır\t✓"));
}

TEST(VaultDocuments, AbsentAndNullOptionalsDecodeAlikeAndAreNotWritten) {
    const QByteArray bare =
        R"({"version":11,"createdAt":0,"fileCount":1,"originalTotalSize":5,"archiveName":"a.nv","compression":"Normal"})";
    const QByteArray withNulls =
        R"({"version":11,"createdAt":0,"fileCount":1,"originalTotalSize":5,"archiveName":"a.nv","comment":null,)"
        R"("compression":"Normal","isHiddenVolume":null,"requiresBiometricUnlock":null,"expirationDate":null})";
    // Both spellings must give the same value and the same bytes: a null is not kept as a null but
    // leaves its member out when written.
    for (const QByteArray& document : {bare, withNulls}) {
        SCOPED_TRACE(document.constData());
        const auto metadata = json::decodeDocument<ArchiveMetadata>(document);
        // These four lines test presence, not content: an optional flag holding false would fail
        // here.
        EXPECT_FALSE(metadata.comment);
        EXPECT_FALSE(metadata.isHiddenVolume);
        EXPECT_FALSE(metadata.requiresBiometricUnlock);
        EXPECT_FALSE(metadata.expirationDate);
        EXPECT_EQ(json::encodeDocument(metadata), bare);
    }
}

// The input lists its members in the reverse of the written order, with a nested object among
// them. The output must drop that object whole and return to declaration order, so the order of
// the input leaves no trace.
TEST(VaultDocuments, UnknownMembersAreIgnoredAndDropped) {
    const QByteArray entry =
        R"({"hash":"","extra":{"nested":[1,2]},"modifiedAt":2,"createdAt":1,"size":0,"isDirectory":true,"path":"a"})";
    EXPECT_EQ(roundTrip<ArchiveEntryManifest>(entry),
              QByteArray(R"({"path":"a","isDirectory":true,"size":0,"createdAt":1,"modifiedAt":2,"hash":""})"));
}

// Most rows spoil one thing in a document that would otherwise decode, so each failure points at
// one rule. Values are not converted to fit: 0 is no flag, "1" is no size and 1.5 is not rounded.
TEST(VaultDocuments, RejectsMalformedDocuments) {
    const std::string entry = R"({"path":"a","isDirectory":false,"size":1,"createdAt":0,"modifiedAt":0,"hash":"00"})";
    const std::string noHash = R"({"path":"a","isDirectory":false,"size":1,"createdAt":0,"modifiedAt":0})";
    // Left without braces and without compression, so that rows can add a compression of their own
    // or leave it out.
    const std::string metadata =
        R"("version":11,"createdAt":0,"fileCount":1,"originalTotalSize":5,"archiveName":"a.nv")";
    // Wraps one entry in an otherwise complete catalog, so the entry alone decides whether the
    // catalog decodes.
    auto catalogWith = [&](const std::string& entryText) {
        return R"({"catalogVersion":1,"metadata":{)" + metadata +
               R"(,"compression":"Normal"},"manifest":{"entries":[)" + entryText + R"(]},"secureNotes":""})";
    };
    struct Row {
        const char* what;
        std::string document;
        std::function<void(const QByteArray&)> decode;
    };
    // The decoded value is thrown away because only the exception matters. The shared signature
    // lets one table cover four document types.
    auto entryDecoder = [](const QByteArray& d) { json::decodeDocument<ArchiveEntryManifest>(d); };
    auto manifestDecoder = [](const QByteArray& d) { json::decodeDocument<ArchiveManifest>(d); };
    auto metadataDecoder = [](const QByteArray& d) { json::decodeDocument<ArchiveMetadata>(d); };
    auto catalogDecoder = [](const QByteArray& d) { json::decodeDocument<ArchivePreviewCatalog>(d); };
    // The size 18446744073709551615 is 2^64 - 1. It would fit an unsigned 64-bit number, so
    // rejecting it shows that sizes are held to the signed range, which ends at 2^63 - 1. The
    // 100000 nested arrays are balanced JSON and must end in a DecodeError as well, not in an
    // exhausted stack.
    const Row rows[] = {
        {"entry without hash", noHash, entryDecoder},
        {"manifest holding an entry without hash", R"({"entries":[)" + entry + "," + noHash + "]}", manifestDecoder},
        {"catalog holding an entry without hash", catalogWith(noHash), catalogDecoder},
        {"entry with a null path",
         R"({"path":null,"isDirectory":false,"size":1,"createdAt":0,"modifiedAt":0,"hash":""})", entryDecoder},
        {"entry with a text size",
         R"({"path":"a","isDirectory":false,"size":"1","createdAt":0,"modifiedAt":0,"hash":""})", entryDecoder},
        {"entry with a fractional size",
         R"({"path":"a","isDirectory":false,"size":1.5,"createdAt":0,"modifiedAt":0,"hash":""})", entryDecoder},
        {"entry with a numeric flag", R"({"path":"a","isDirectory":0,"size":1,"createdAt":0,"modifiedAt":0,"hash":""})",
         entryDecoder},
        {"entry with a text date",
         R"({"path":"a","isDirectory":false,"size":1,"createdAt":"0","modifiedAt":0,"hash":""})", entryDecoder},
        {"entry with a size beyond 64 bits",
         R"({"path":"a","isDirectory":false,"size":18446744073709551615,"createdAt":0,"modifiedAt":0,"hash":""})",
         entryDecoder},
        {"manifest without entries", R"({})", manifestDecoder},
        {"manifest whose entries are an object", R"({"entries":{}})", manifestDecoder},
        {"manifest as an array", R"([])", manifestDecoder},
        {"metadata with lower-case compression", "{" + metadata + R"(,"compression":"maksimum"})", metadataDecoder},
        {"metadata with an unknown compression", "{" + metadata + R"(,"compression":"Fast"})", metadataDecoder},
        {"metadata without compression", "{" + metadata + "}", metadataDecoder},
        {"metadata with a text flag", "{" + metadata + R"(,"compression":"Normal","isHiddenVolume":"true"})",
         metadataDecoder},
        {"metadata with a numeric comment", "{" + metadata + R"(,"compression":"Normal","comment":7})",
         metadataDecoder},
        {"metadata without archive name",
         R"({"version":11,"createdAt":0,"fileCount":1,"originalTotalSize":5,"compression":"Normal"})", metadataDecoder},
        {"catalog without secure notes",
         R"({"catalogVersion":1,"metadata":{)" + metadata + R"(,"compression":"Normal"},"manifest":{"entries":[]}})",
         catalogDecoder},
        {"catalog with a null manifest",
         R"({"catalogVersion":1,"metadata":{)" + metadata +
             R"(,"compression":"Normal"},"manifest":null,"secureNotes":""})",
         catalogDecoder},
        {"truncated document", R"({"entries":[)", manifestDecoder},
        {"trailing garbage", R"({"entries":[]}x)", manifestDecoder},
        {"empty input", "", manifestDecoder},
        {"deeply nested arrays", R"({"entries":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
         manifestDecoder},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The exact type is required: an exception of the JSON parser that escaped untranslated
        // would fail the row.
        EXPECT_THROW(row.decode(QByteArray::fromStdString(row.document)), json::DecodeError);
    }
    // The counterpart of the catalog row above: the same wrapper decodes with a complete entry, so
    // that row fails for its missing hash and not for a mistake in the wrapper.
    EXPECT_NO_THROW(catalogDecoder(QByteArray::fromStdString(catalogWith(entry))));
}

// A different case, a trailing space or a digit that could pass for an index finds no key. A
// looser match would accept members that the encoder never writes.
TEST(VaultDocuments, CodingKeysMatchExactSpellingOnly) {
    EXPECT_EQ(enumFromRawValue<ArchiveMetadata::CodingKey>(u"requiresBiometricUnlock"),
              ArchiveMetadata::CodingKey::requiresBiometricUnlock);
    EXPECT_EQ(enumFromRawValue<ArchiveEntryManifest::CodingKey>(u"hash"), ArchiveEntryManifest::CodingKey::hash);
    EXPECT_FALSE(enumFromRawValue<ArchiveEntryManifest::CodingKey>(u"Hash"));
    EXPECT_FALSE(enumFromRawValue<ArchiveManifest::CodingKey>(u"entries "));
    EXPECT_FALSE(enumFromRawValue<ArchivePreviewCatalog::CodingKey>(u"0"));
}

// The text after the last dot of the name decides, in any case: "image.webp.bak" counts as bak and
// gets the plain icon, as does "trailing." with nothing after its dot. A folder called x.pdf in
// the path has no influence. The directory flag overrides the icon but leaves fileKind alone, and
// the two answers are independent: letter.docx and report.pdf share an icon, yet only the second
// has a file kind.
TEST(ArchiveItem, IconAndPreviewKindFollowTheOwnNameOnly) {
    struct Row {
        const char* name;
        const char* path;
        bool isDirectory;
        const char* icon;
        bool fileKind;
    };
    const Row rows[] = {
        {"Photo.JPG", "Photo.JPG", false, "photo", true},
        {"photo.jpg", "x.pdf/photo.jpg", false, "photo", true},
        {"archive.zip", "archive.zip", true, "folder.fill", false},
        {"notes.txt", "notes.txt", true, "folder.fill", true},  // the folder flag does not enter fileKind
        {"notes", "notes", false, "doc", false},
        {".nvmanifest.json", ".nvmanifest.json", false, "doc.text", true},
        {"letter.docx", "letter.docx", false, "doc.richtext", false},
        {"report.pdf", "report.pdf", false, "doc.richtext", true},
        {"script.py", "script.py", false, "chevron.left.forwardslash.chevron.right", true},
        {"movie.mkv", "movie.mkv", false, "film", false},
        {"song.FLAC", "song.FLAC", false, "music.note", false},
        {"backup.nv", "backup.nv", false, "archivebox", false},
        {"budget.xlsx", "budget.xlsx", false, "tablecells", false},
        {"deck.ppt", "deck.ppt", false, "rectangle.on.rectangle.angled", false},
        {"trailing.", "trailing.", false, "doc", false},
        {"image.webp.bak", "image.webp.bak", false, "doc", false},
        {"PİC.PNG", "PİC.PNG", false, "photo", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ArchiveItem item;
        item.id = item.path = QString::fromUtf8(row.path);
        item.name = QString::fromUtf8(row.name);
        item.isDirectory = row.isDirectory;
        EXPECT_EQ(item.iconName(), QString::fromUtf8(row.icon));
        EXPECT_EQ(item.fileKind(), row.fileKind);
    }
}

// Names that differ only in Unicode composition must count as the same item, in both operator==
// and qHash. Any other difference, down to letter case or a tiny step in a date, must separate two
// items.
TEST(ArchiveItem, EqualityAndHashingCoverEveryFieldAndCanonicalEquivalence) {
    ArchiveItem a;
    a.id = a.path = QStringLiteral("Fotoğraflar/Çay.png");
    a.name = QStringLiteral("Çay.png");
    a.parentPath = QStringLiteral("Fotoğraflar");
    a.size = 10;
    a.createdAt = Date::fromReferenceSeconds(1.5);
    a.modifiedAt = Date::fromReferenceSeconds(2);
    a.hash = QStringLiteral("ab");

    ArchiveItem decomposed = a;
    decomposed.id = decomposed.path = nfd("Fotoğraflar/Çay.png");
    decomposed.name = nfd("Çay.png");
    decomposed.parentPath = nfd("Fotoğraflar");
    // Proves that the two strings really differ as QStrings, so the equality below comes from the
    // item's own comparison.
    ASSERT_NE(decomposed.name, a.name);
    EXPECT_EQ(decomposed, a);
    // The same seed goes to both calls, since hashes are comparable only under one seed.
    EXPECT_EQ(qHash(decomposed, 7), qHash(a, 7));

    // Each change touches a single field. An absent parent and an empty one are tried separately,
    // 1.5000001 against 1.5 shows that dates are compared without tolerance, and "çay.png" that
    // names are case-sensitive.
    std::vector<std::function<void(ArchiveItem&)>> changes = {
        [](ArchiveItem& i) { i.hash = QStringLiteral("ac"); },
        [](ArchiveItem& i) { i.parentPath.reset(); },
        [](ArchiveItem& i) { i.parentPath = QString(); },
        [](ArchiveItem& i) { i.isDirectory = true; },
        [](ArchiveItem& i) { i.size = 11; },
        [](ArchiveItem& i) { i.createdAt = Date::fromReferenceSeconds(1.5000001); },
        [](ArchiveItem& i) { i.modifiedAt = Date::fromReferenceSeconds(3); },
        [](ArchiveItem& i) { i.id = QStringLiteral("x"); },
        [](ArchiveItem& i) { i.name = QStringLiteral("çay.png"); },
    };
    for (std::size_t n = 0; n < changes.size(); ++n) {
        SCOPED_TRACE(n);
        // A fresh copy each time keeps the changes from adding up, so a field that the comparison
        // skips cannot hide behind an earlier change.
        ArchiveItem b = a;
        changes[n](b);
        EXPECT_NE(a, b);
        // Unequal values may share a hash in general. These fixed pairs are required to differ so
        // that a field left out of qHash is noticed.
        EXPECT_NE(qHash(a), qHash(b));
    }
    // A QSet looks up by hash first and then by equality, so the two spellings collapse into one
    // element only if both functions agree.
    const QSet<ArchiveItem> set{a, decomposed};
    EXPECT_EQ(set.size(), 1);
}

TEST(ArchiveEntryManifest, EqualityAndHashing) {
    const auto entry = json::decodeDocument<ArchiveEntryManifest>(modelFixture("entry_manifest_file.json"));
    ArchiveEntryManifest same = entry;
    EXPECT_EQ(same, entry);
    EXPECT_EQ(qHash(same), qHash(entry));
    same.modifiedAt = Date::fromReferenceSeconds(0);
    EXPECT_NE(same, entry);
    // Zero and negative zero compare equal but differ in their sign bit. A hash taken over the raw
    // bytes would tell them apart and break the rule that equal values hash alike.
    ArchiveEntryManifest zero = entry, negativeZero = entry;
    zero.createdAt = Date::fromReferenceSeconds(0.0);
    negativeZero.createdAt = Date::fromReferenceSeconds(-0.0);
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(qHash(zero), qHash(negativeZero));
}

TEST(ArchiveTreeNode, EqualityReachesGrandchildren) {
    // Builds a childless file node whose first two members both hold the path.
    auto leaf = [](const char* path, const char* name) {
        return ArchiveTreeNode{QString::fromUtf8(path), QString::fromUtf8(path), QString::fromUtf8(name), false, {}};
    };
    ArchiveTreeNode root{"a", "a", "a", true, {ArchiveTreeNode{"a/b", "a/b", "b", true, {leaf("a/b/c", "c")}}}};
    ArchiveTreeNode other = root;
    EXPECT_EQ(root, other);
    EXPECT_EQ(qHash(root), qHash(other));
    // Only the deepest node changes, two levels below the root, so a comparison or hash that
    // stopped at the direct children would miss it.
    other.children[0].children[0].name = QStringLiteral("d");
    EXPECT_NE(root, other);
    EXPECT_NE(qHash(root), qHash(other));

    // Moving a child one level up changes the shape, so it must change the hash too.
    ArchiveTreeNode flat{"a", "a", "a", true, {ArchiveTreeNode{"a/b", "a/b", "b", true, {}}, leaf("a/b/c", "c")}};
    EXPECT_NE(root, flat);
    // Both trees hold a, a/b and a/b/c in the same depth-first order and differ only in which node
    // owns the last one. A hash that merely ran through the nodes in that order would give the
    // same result for both.
    EXPECT_NE(qHash(root), qHash(flat));
}
