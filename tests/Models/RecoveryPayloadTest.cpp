/*
 * Checks the JSON form and the equality of the payloads inside recovery jobs, and of the secret
 * envelope kept apart from them. Built samples supply the values and golden documents supply the
 * JSON; most tests change one member of either and look at what decoding or comparison makes of
 * it. The report export tests join the two halves: a sealed payload stores an empty text and an
 * account name, and markdown() gives the report back once an envelope that holds it is passed in.
 * Older records carry the text themselves and need no envelope.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "Models/ActiveArchiveRecoveryContext.h"
#include "RecoverySamples.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// The samples are static so that the returned reference outlives the call; each T has its own set,
// built on first use. T must be the type which that sample holds, since get() gives null for
// another one and the result is dereferenced unchecked. An index past the end throws from at().
template <typename T>
const T& payloadOf(std::size_t sample) {
    static const auto samples = recoverySamples();
    return *samples.at(sample).record.payload.get<T>();
}

// The payload record of a golden document, as JSON.
json::Json payloadJson(const char* fixture, const char* caseName) {
    return json::parse(recordFixture(fixture))["payload"][caseName]["_0"];
}

}  // namespace

TEST(RecoveryScopedURLCoding, BookmarkIsOptional) {
    EXPECT_EQ(json::encodeDocument(at("/a b/ç.nv")), QByteArray(R"({"path":"/a b/ç.nv"})"));
    // The length is passed because the second byte is zero and would otherwise end the literal.
    // The two bytes FF 00 become /wA= in Base64, with one padding sign for the missing third byte.
    EXPECT_EQ(json::encodeDocument(at("/k", QByteArray("\xff\x00", 2))),
              QByteArray(R"({"path":"/k","bookmarkData":"/wA="})"));
    EXPECT_EQ(json::decodeDocument<RecoveryScopedURL>(R"({"path":"/k","bookmarkData":null})"), at("/k"));
    EXPECT_EQ(json::decodeDocument<RecoveryScopedURL>(R"({"path":"\/k\/l"})"), at("/k/l"));  // escaped slashes read
    for (const char* bad : {R"({})", R"({"path":null})", R"({"path":"/k","bookmarkData":"*"})",
                            R"({"path":"/k","bookmarkData":5})", R"("/k")"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(decodes<RecoveryScopedURL>(bad));
    }
    // No bookmark and an empty bookmark are different values, so code must test whether the
    // optional is set, not whether the bytes are empty.
    EXPECT_NE(at("/k"), at("/k", QByteArray()));
    EXPECT_NE(qHash(at("/k")), qHash(at("/k", QByteArray())));
}

TEST(RecoveryPayloads, RequiredMembersMustBePresentAndTyped) {
    struct Row {
        const char* fixture;
        const char* caseName;
        const char* member;
        json::Json value;  // discarded: the member is removed
    };
    // A discarded value marks removal, which leaves nullptr free to mean a JSON null. hiddenRoots
    // has a row for each, and both must fail although an empty list is valid.
    const json::Json removed = json::Json(json::Json::value_t::discarded);
    // Optional members such as keyfileURL and expirationDate may be null, but a value of the wrong
    // type still fails the whole record. The stored compression names are not the enumerator
    // names: max is refused here although CompressionLevel::max exists.
    const Row rows[] = {
        {"recovery_job_single_packaging.json", "singlePackaging", "hiddenRoots", removed},
        {"recovery_job_single_packaging.json", "singlePackaging", "hiddenRoots", nullptr},
        {"recovery_job_single_packaging.json", "singlePackaging", "roots", json::Json::object()},
        {"recovery_job_single_packaging.json", "singlePackaging", "hint", removed},
        {"recovery_job_single_packaging.json", "singlePackaging", "compression", "maksimum"},
        {"recovery_job_single_packaging.json", "singlePackaging", "compression", "max"},
        {"recovery_job_single_packaging.json", "singlePackaging", "stripMetadata", 1},
        {"recovery_job_single_packaging.json", "singlePackaging", "requiresBiometricUnlock", removed},
        {"recovery_job_single_packaging.json", "singlePackaging", "expirationDate", "2026-01-01"},
        {"recovery_job_single_packaging.json", "singlePackaging", "keyfileURL", "/home/ayse/anahtar.key"},
        {"recovery_job_batch_packaging.json", "batchPackaging", "outputDirectory", removed},
        {"recovery_job_batch_packaging.json", "batchPackaging", "compression", "Hizli"},
        {"recovery_job_batch_packaging.json", "batchPackaging", "aggressiveMetadataProtection", "true"},
        {"recovery_job_extraction.json", "extraction", "archiveContext", removed},
        {"recovery_job_extraction.json", "extraction", "itemPath", 4},
        {"recovery_job_comparison.json", "comparison", "comparedArchiveURL", removed},
        {"recovery_job_comparison.json", "comparison", "comparedSecretAccount", false},
        {"recovery_job_health_check.json", "healthCheck", "archiveContext", nullptr},
        {"recovery_job_report_export.json", "reportExport", "reportMarkdown", removed},
        {"recovery_job_report_export.json", "reportExport", "destinationURL", removed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.caseName) + "." + row.member);
        json::Json record = json::parse(recordFixture(row.fixture));
        // This has to be a reference into record: a copy would be edited in vain and the unchanged
        // document would decode.
        json::Json& payload = record["payload"][row.caseName]["_0"];
        if (row.value.is_discarded())
            payload.erase(row.member);
        else
            payload[row.member] = row.value;
        EXPECT_FALSE(decodes<RecoveryJobRecord>(json::serialize(record).constData()));
    }
}

TEST(RecoveryPayloads, NullOptionalsReadAsAbsent) {
    json::Json single = payloadJson("recovery_job_single_packaging.json", "singlePackaging");
    // The settings are flat in the JSON: expirationDate sits beside keyfileURL here, but is read
    // back from decoded.settings below.
    for (const char* key : {"keyfileURL", "carrierImageURL", "expirationDate", "secretAccount"}) single[key] = nullptr;
    const auto decoded = json::decode<SinglePackagingRecoveryPayload>(single);
    EXPECT_FALSE(decoded.keyfileURL || decoded.carrierImageURL || decoded.settings.expirationDate ||
                 decoded.secretAccount);
    const QByteArray text = json::serialize(json::encode(decoded));
    EXPECT_FALSE(text.contains("null"));
    // An empty list is written out, unlike an absent optional, because decoding requires the
    // hiddenRoots key.
    EXPECT_TRUE(text.contains(R"("hiddenRoots":[])"));
}

TEST(RecoveryPayloads, WholeContentExportWritesNoItem) {
    ExtractionRecoveryPayload whole = payloadOf<ExtractionRecoveryPayload>(3);
    whole.itemPath.reset();
    whole.itemName.reset();
    const QByteArray text = json::encodeDocument(whole);
    EXPECT_FALSE(text.contains("itemPath") || text.contains("itemName"));
    EXPECT_EQ(json::decodeDocument<ExtractionRecoveryPayload>(text), whole);
}

TEST(RecoveryPayloads, DatesKeepTheirFraction) {
    // The doubles are compared exactly, so the encoder must write enough digits to restore the
    // same value. 0.1 has no exact binary form, -1.5 lies before the reference date, and 1e-7 is
    // small enough to be lost by a fixed number of decimals.
    for (double seconds : {0.1, -1.5, 790000000.123456, 1e-7}) {
        SCOPED_TRACE(seconds);
        SinglePackagingRecoveryPayload payload = payloadOf<SinglePackagingRecoveryPayload>(0);
        payload.settings.expirationDate = date(seconds);
        const auto back = json::decodeDocument<SinglePackagingRecoveryPayload>(json::encodeDocument(payload));
        EXPECT_EQ(back.settings.expirationDate->referenceSeconds(), seconds);
    }
}

TEST(RecoveryPayloads, EqualityIsMemberwise) {
    SinglePackagingRecoveryPayload a = payloadOf<SinglePackagingRecoveryPayload>(0);
    SinglePackagingRecoveryPayload b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.settings.stripMetadata = !b.settings.stripMetadata;
    EXPECT_NE(a, b);
    b = a;
    // Order counts in the list of roots. The swap shows this just because the two roots of sample
    // 0 differ.
    std::swap(b.roots[0], b.roots[1]);
    EXPECT_NE(a, b);
    b = a;
    b.hiddenRoots.push_back(at("/gizli"));
    EXPECT_NE(a, b);

    const ActiveArchiveRecoveryContext open{text("/v.nv"), text("/k.key"), text("parola")};
    ActiveArchiveRecoveryContext other = open;
    EXPECT_EQ(open, other);
    other.password = text("başka");
    EXPECT_NE(open, other);
    other = open;
    other.keyfileURL.reset();
    EXPECT_NE(open, other);
}

TEST(RecoverySecretEnvelopeCoding, RoundTripsAndLeavesAbsentSecretsOut) {
    // The members are set by position. The fourth is the report text, as the reportMarkdown
    // document further down shows.
    const RecoverySecretEnvelope full{text("Çok gizli 1"), text("gizli-2"), text("Kasa notu\nikinci satır"),
                                      std::nullopt};
    expectGolden("recovery_secret_envelope.json", full);
    EXPECT_EQ(json::encodeDocument(RecoverySecretEnvelope{}), QByteArray("{}"));
    EXPECT_EQ(json::decodeDocument<RecoverySecretEnvelope>(R"({"primaryPassword":null,"other":1})"),
              RecoverySecretEnvelope{});
    const RecoverySecretEnvelope report{std::nullopt, std::nullopt, std::nullopt, text("# Rapor\n- a.txt")};
    EXPECT_EQ(json::encodeDocument(report), QByteArray(R"({"reportMarkdown":"# Rapor\n- a.txt"})"));
    EXPECT_EQ(json::decodeDocument<RecoverySecretEnvelope>(json::encodeDocument(report)), report);
    EXPECT_FALSE(decodes<RecoverySecretEnvelope>(R"({"primaryPassword":12})"));
    EXPECT_FALSE(decodes<RecoverySecretEnvelope>(R"(["parola"])"));
}

TEST(RecoverySecretEnvelopeCoding, AccountNamesAreFreshUpperCaseUuids) {
    // The pattern fixes the prefix, the grouping and upper case; it does not look at the version
    // digit of the UUID.
    static const QRegularExpression form(
        QStringLiteral("^recovery\\.[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString a = RecoverySecretEnvelope::makeAccountName();
    const QString b = RecoverySecretEnvelope::makeAccountName();
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
}

// The report names files inside encrypted vaults: its text belongs in the keychain envelope, never in
// the settings store.
TEST(ReportExportRecovery, KeepsTheMarkdownOutOfTheStoredRecord) {
    const QString markdown = text("# Doğrulama sertifikası\n- Gizli/maaş.xlsx");
    const QString account = RecoverySecretEnvelope::makeAccountName();
    const auto payload = ReportExportRecoveryPayload::sealed(at("/home/ayse/rapor.md"), account);
    const RecoverySecretEnvelope envelope{std::nullopt, std::nullopt, std::nullopt, markdown};

    const QByteArray stored = json::encodeDocument(RecoveryJobPayload::reportExport(payload));
    // The search uses the plain ASCII start of the file name in the report, so it would also find
    // the text if the letter after it were written as an escape.
    EXPECT_FALSE(stored.contains("maa"));
    // The key stays in the document with an empty text, because a payload without reportMarkdown
    // does not decode.
    EXPECT_TRUE(stored.contains(R"("reportMarkdown":"")"));
    EXPECT_TRUE(stored.contains(account.toUtf8()));

    const auto decoded = json::decodeDocument<RecoveryJobPayload>(stored);
    // The pointer leads into decoded, which must stay alive while back is in use.
    const auto* back = decoded.get<ReportExportRecoveryPayload>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->markdown(json::decodeDocument<RecoverySecretEnvelope>(json::encodeDocument(envelope))), markdown);
    EXPECT_FALSE(back->markdown(std::nullopt));  // envelope lost: nothing to write
    RecoverySecretEnvelope passwordOnly;
    passwordOnly.primaryPassword = text("p");
    EXPECT_FALSE(back->markdown(passwordOnly));  // envelope without a report
}

TEST(ReportExportRecovery, OlderRecordsStillReplayTheirOwnText) {
    // This sample has no account and holds its text in the record, so markdown() must return it
    // even when no envelope is given.
    const auto& legacy = payloadOf<ReportExportRecoveryPayload>(7);
    EXPECT_FALSE(legacy.secretAccount);
    EXPECT_EQ(legacy.markdown(std::nullopt), text("# Karşılaştırma raporu\n\n- Eklenen: 1"));
    // A reader that predates the account member ignores it, as any unrecognised member.
    json::Json current = payloadJson("recovery_job_report_export.json", "reportExport");
    EXPECT_EQ(current["reportMarkdown"], "");
    EXPECT_TRUE(current.contains("secretAccount"));
}
