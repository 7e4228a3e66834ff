/*
 * Checks how audit reports, recent vaults and verification states are read from JSON, written
 * back, compared and hashed. Sample builders feed the golden comparisons, while small inline
 * documents probe one decoding rule at a time. The comparison tests start from a copy and change a
 * single member, so the result can be put down to that member.
 */
#include <gtest/gtest.h>

#include "Models/MetadataAuditReport.h"
#include "Models/RecentVault.h"
#include "Models/VaultVerificationStatus.h"
#include "RecordFixtures.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// Paired with metadata_audit_report.json, so a change here needs the same change there. The second
// entry has no tags, which brings an empty list into the document.
MetadataAuditReport sampleReport() {
    return {QUuid::fromString(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")),
            date(787654321.25),
            MetadataProtectionMode::standard,
            3,
            {{QStringLiteral("Fotoğraflar/tatil.jpg"),
              QStringLiteral("Fotoğraf"),
              {QStringLiteral("GPS"), QStringLiteral("Kamera")},
              QStringLiteral("Konum ve kamera bilgisi temizlenecek")},
             {QStringLiteral("rapor.pdf"), QStringLiteral("PDF"), {}, QStringLiteral("Yazar bilgisi silinecek")}}};
}

// The first vault carries a bookmark and the second has none, so both forms appear in the list.
// The explicit length 4 is needed because the bytes start with a zero, where a plain C string
// would end.
std::vector<RecentVault> sampleRecentVaults() {
    return {{QStringLiteral("/home/ayse/Belgeler/Vergi 2026.nv"), QStringLiteral("Vergi 2026.nv"), date(787654321.5),
             QByteArray("\x00\x01\x02\x03", 4)},
            {QStringLiteral("/home/ayse/eski.nv"), QStringLiteral("eski.nv"), date(787000000.75), std::nullopt}};
}

}  // namespace

TEST(MetadataAuditRecords, RoundTripTheGoldenDocument) { expectGolden("metadata_audit_report.json", sampleReport()); }

TEST(MetadataAuditRecords, RejectMissingNullOrMistypedMembers) {
    struct Row {
        const char* document;
        bool ok;
    };
    // An unknown extra member is ignored and an empty tag list is accepted. A list that is
    // missing, null, a bare string or holds a number is refused, as is an entry without a path or
    // with a null kind.
    const Row entries[] = {
        {R"({"path":"a","fileKind":"k","detectedTags":[],"plannedAction":"x"})", true},
        {R"({"path":"a","fileKind":"k","detectedTags":[],"plannedAction":"x","extra":1})", true},
        {R"({"path":"a","fileKind":"k","plannedAction":"x"})", false},
        {R"({"path":"a","fileKind":"k","detectedTags":null,"plannedAction":"x"})", false},
        {R"({"path":"a","fileKind":"k","detectedTags":"GPS","plannedAction":"x"})", false},
        {R"({"path":"a","fileKind":"k","detectedTags":[1],"plannedAction":"x"})", false},
        {R"({"fileKind":"k","detectedTags":[],"plannedAction":"x"})", false},
        {R"({"path":"a","fileKind":null,"detectedTags":[],"plannedAction":"x"})", false},
    };
    for (const auto& row : entries) {
        SCOPED_TRACE(row.document);
        EXPECT_EQ(decodes<MetadataAuditEntry>(row.document), row.ok);
    }
    // The first row is the valid form. Each later row breaks one member of it: a mode text
    // matching no case, a fractional count, no entries list, and an id that is not a UUID.
    const Row reports[] = {
        {R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","generatedAt":1,"mode":"Kapalı","scannedFileCount":0,"entries":[]})",
         true},
        {R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","generatedAt":1,"mode":"dengeli","scannedFileCount":0,"entries":[]})",
         false},
        {R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","generatedAt":1,"mode":"Kapalı","scannedFileCount":0.5,"entries":[]})",
         false},
        {R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","generatedAt":1,"mode":"Kapalı","scannedFileCount":0})",
         false},
        {R"({"id":"nope","generatedAt":1,"mode":"Kapalı","scannedFileCount":0,"entries":[]})", false},
    };
    for (const auto& row : reports) {
        SCOPED_TRACE(row.document);
        EXPECT_EQ(decodes<MetadataAuditReport>(row.document), row.ok);
    }
}

TEST(MetadataAuditRecords, IdentityJoinsPathAndAction) {
    const MetadataAuditEntry strip{QStringLiteral("a.jpg"), QStringLiteral("Fotoğraf"), {}, QStringLiteral("temizle")};
    // Only the action differs from the original, so the unequal ids below must come from it. For
    // path a.jpg and action temizle the id is a.jpg|temizle.
    MetadataAuditEntry keep = strip;
    keep.plannedAction = QStringLiteral("koru");
    EXPECT_EQ(strip.id(), QStringLiteral("a.jpg|temizle"));
    EXPECT_NE(strip.id(), keep.id());
    EXPECT_NE(strip, keep);
}

TEST(RecentVaults, RoundTripTheGoldenList) {
    expectGolden("recent_vaults.json", sampleRecentVaults());
    // The id is the full path, not the display name.
    EXPECT_EQ(sampleRecentVaults()[0].id(), QStringLiteral("/home/ayse/Belgeler/Vergi 2026.nv"));
}

TEST(RecentVaults, NullBookmarkIsAbsentAndNeverWritten) {
    // A null bookmark decodes to an empty optional, and encoding then drops the key instead of
    // writing null back.
    const auto vault =
        json::decodeDocument<RecentVault>(R"({"path":"/v.nv","name":"v.nv","openedAt":2.5,"bookmarkData":null})");
    EXPECT_FALSE(vault.bookmarkData);
    EXPECT_EQ(json::encodeDocument(vault), QByteArray(R"({"path":"/v.nv","name":"v.nv","openedAt":2.5})"));
}

TEST(RecentVaults, OneElementWithoutOpenedAtFailsTheWholeList) {
    // The second element lacks openedAt. The decoder refuses the whole list and does not skip the
    // bad element.
    EXPECT_FALSE(decodes<std::vector<RecentVault>>(
        R"([{"path":"/a.nv","name":"a.nv","openedAt":1},{"path":"/b.nv","name":"b.nv"}])"));
    // AP8 is Base64 without its padding: three characters where the length must be a multiple of
    // four.
    EXPECT_FALSE(decodes<RecentVault>(R"({"path":"/a.nv","name":"a.nv","openedAt":1,"bookmarkData":"AP8"})"));
}

TEST(RecentVaults, AbsentBookmarkDiffersFromAnyPresentOne) {
    RecentVault a = sampleRecentVaults()[1];
    RecentVault b = a;
    // An empty byte array is still a present bookmark, so equality and hash must both tell it from
    // an absent one.
    b.bookmarkData = QByteArray();
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
    b.bookmarkData.reset();
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
}

TEST(VaultVerificationStatusCoding, UsesTheExactRawTexts) {
    const std::pair<VaultVerificationStatus, const char*> rows[] = {
        {VaultVerificationStatus::notRun, R"("Yapılmadı")"},
        {VaultVerificationStatus::verified, R"("Doğrulandı")"},
        {VaultVerificationStatus::failed, R"("Başarısız")"},
    };
    for (const auto& [status, text] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(json::encodeDocument(status), QByteArray(text));
        EXPECT_EQ(json::decodeDocument<VaultVerificationStatus>(text), status);
    }
    // Matching is exact, so a different case, a trailing space, an empty text, the case's own
    // identifier, a number and null are all refused.
    for (const char* bad : {R"("yapılmadı")", R"("Doğrulandı ")", R"("")", R"("verified")", "1", "null"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(decodes<VaultVerificationStatus>(bad));
    }
}

TEST(RecentVaults, TextsCompareAndHashByCanonicalEquivalence) {
    RecentVault composed = sampleRecentVaults()[1];
    composed.name = QStringLiteral("\u00e7ay.nv");  // ç as one scalar
    RecentVault decomposed = composed;
    decomposed.name = QStringLiteral("c\u0327ay.nv");  // c + combining cedilla
    EXPECT_EQ(composed, decomposed);
    // Equal values must hash alike under the same seed, so the hash cannot be taken from the raw
    // code units, which differ here.
    EXPECT_EQ(qHash(composed, 3), qHash(decomposed, 3));
    // Dropping the cedilla makes a different name: equivalence covers encodings of one character,
    // not accents.
    decomposed.name = QStringLiteral("cay.nv");
    EXPECT_NE(composed, decomposed);
    // Bytes stay exact.
    composed.bookmarkData = QByteArray("\xc3\xa7");
    decomposed = composed;
    // These are the UTF-8 bytes of the decomposed letter, against those of the composed one above.
    // As text the two would be equal, as bookmark bytes they are not.
    decomposed.bookmarkData = QByteArray("c\xcc\xa7");
    EXPECT_NE(composed, decomposed);
}
