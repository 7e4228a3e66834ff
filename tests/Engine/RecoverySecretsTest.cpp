/*
 * Holds RecoverySecrets to the JSON format of RecoverySecretEnvelope, with the general codec as
 * the reference in both directions. Encoding is compared byte for byte with json::encodeDocument,
 * and decoding is fed codec output as well as handwritten JSON that must be read or refused. One
 * side keeps each text as UTF-8 in SecureBytes and the other as QString, so the tests convert
 * before they compare. Invalid UTF-8 must stop the encoding altogether. The last test turns to
 * RecoveryJobQueue and the account names it derives from sample records.
 */
#include <gtest/gtest.h>

#include "Core/JsonCodec.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Engine/RecoveryQueue/RecoverySecrets.h"
#include "Models/RecoverySamples.h"
#include "Models/RecoverySecretEnvelope.h"

namespace nuvra {
namespace {

// An absent text stays absent, while an empty one becomes a present value of zero bytes. The rows
// "empty texts" and "no member" would test the same thing if the two were merged.
std::optional<SecureBytes> wiped(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    return SecureBytes::copyOf(text->toUtf8());
}

TEST(RecoverySecretsTest, EncodesExactlyAsTheEnvelopeCodec) {
    QString everyControl;
    // Gives U+0000 to U+001F, 32 characters that JSON allows in a string only when escaped. NUL
    // comes first, so code that stops at a terminator would lose the whole text.
    for (char16_t c = 0; c < 0x20; ++c) everyControl.append(QChar(c));
    const struct {
        const char* name;
        RecoverySecretEnvelope envelope;
    } cases[] = {
        {"password only", {QStringLiteral("Gizli-Parola-42"), {}, {}, {}}},
        {"every member",
         {QStringLiteral("ana"), QStringLiteral("gizli"), QStringLiteral("not"), QStringLiteral("# R")}},
        {"quotes, backslashes, slash and DEL", {QStringLiteral("a\"b\\c/d\x7F"), {}, {}, {}}},
        {"every control character", {everyControl, {}, {}, {}}},
        {"Turkish letters and an emoji", {{}, QStringLiteral("şğüöçıİ 🔐"), QStringLiteral("satır\nsatır"), {}}},
        {"empty texts", {QString(), {}, QString(), {}}},
        {"no member", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The four values are matched by position and share one type, so swapping two would still
        // compile and would put a text under another member's key.
        const RecoverySecrets secrets{wiped(c.envelope.primaryPassword), wiped(c.envelope.secondaryPassword),
                                      wiped(c.envelope.secureNotes), wiped(c.envelope.reportMarkdown)};
        const auto document = secrets.encoded();
        ASSERT_TRUE(document.has_value());
        // Equal bytes mean that member order, spacing and the choice of escapes must agree too,
        // not just the decoded values.
        EXPECT_EQ(document->view().toByteArray(), json::encodeDocument(c.envelope));
        // Catches what the comparison above cannot: both encoders writing the same wrong document.
        EXPECT_EQ(json::decodeDocument<RecoverySecretEnvelope>(document->view().toByteArray()), c.envelope);
    }
}

// What the keyring hands back: our own documents, and any envelope another writer of the format made.
TEST(RecoverySecretsTest, DecodesEnvelopesIntoWipedMemoryAndRefusesWhatIsNone) {
    const auto text = [](const std::optional<SecureBytes>& member) -> std::optional<QByteArray> {
        if (!member) return std::nullopt;
        return member->view().toByteArray();
    };
    QString everyControl;
    for (char16_t c = 0; c < 0x20; ++c) everyControl.append(QChar(c));
    const RecoverySecretEnvelope roundTrips[] = {
        {QStringLiteral("a\"b\\c/d\x7F"), QStringLiteral("şğüöçıİ 🔐"), everyControl, QStringLiteral("# R\n")},
        {QString(), {}, {}, {}},
        {},
    };
    for (const RecoverySecretEnvelope& envelope : roundTrips) {
        const auto decoded = RecoverySecrets::decode(json::encodeDocument(envelope));
        ASSERT_TRUE(decoded.has_value());
        // Presence is tested on the optional, not on the length, so the second envelope's empty
        // password comes back as an empty text. Qt treats a null and an empty QString as equal,
        // which lets it match QString().
        const RecoverySecretEnvelope back{
            decoded->primaryPassword ? std::optional(QString::fromUtf8(decoded->primaryPassword->view()))
                                     : std::nullopt,
            decoded->secondaryPassword ? std::optional(QString::fromUtf8(decoded->secondaryPassword->view()))
                                       : std::nullopt,
            decoded->secureNotes ? std::optional(QString::fromUtf8(decoded->secureNotes->view())) : std::nullopt,
            decoded->reportMarkdown ? std::optional(QString::fromUtf8(decoded->reportMarkdown->view())) : std::nullopt};
        EXPECT_EQ(back, envelope);
    }

    const struct {
        const char* name;
        QByteArray document;
        std::optional<QByteArray> primary;  // when the document decodes
        // Needed beside `primary`, which is nullopt both for a refused document and for one that
        // decodes without the member, such as {"primaryPassword":null}.
        bool decodes;
    } cases[] = {
        {"spaced, escaped", " {\n \"primaryPassword\" : \"\\u00e7\\u0130\\/\\ud83d\\udd10\" } ", QByteArray("çİ/🔐"),
         true},
        {"unknown members of every type are skipped",
         R"({"x":{"a":[1,-2.5e3,true,null,{"b":"c"}]},"primaryPassword":"p","y":false})", QByteArray("p"), true},
        {"null is absent", R"({"primaryPassword":null})", std::nullopt, true},
        {"the last of two wins", R"({"primaryPassword":"a","primaryPassword":"b"})", QByteArray("b"), true},
        {"empty object", "{}", std::nullopt, true},
        {"a number where a text belongs", R"({"primaryPassword":5})", std::nullopt, false},
        {"a lone low surrogate", R"({"primaryPassword":"\udc00"})", std::nullopt, false},
        {"a high surrogate without its pair", R"({"primaryPassword":"\ud800x"})", std::nullopt, false},
        {"an unknown escape", R"({"primaryPassword":"\q"})", std::nullopt, false},
        {"a raw control character", QByteArray("{\"primaryPassword\":\"a\nb\"}"), std::nullopt, false},
        {"not UTF-8", QByteArray("{\"primaryPassword\":\"\xC3\x28\"}"), std::nullopt, false},
        {"unterminated", R"({"primaryPassword":"abc)", std::nullopt, false},
        {"trailing bytes", R"({"primaryPassword":"a"} x)", std::nullopt, false},
        {"a list", R"(["primaryPassword"])", std::nullopt, false},
        {"empty", "", std::nullopt, false},
        {"a missing comma", R"({"a":"b" "primaryPassword":"c"})", std::nullopt, false},
        {"nesting past the limit", "{\"x\":" + QByteArray(40, '[') + QByteArray(40, ']') + "}", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = RecoverySecrets::decode(c.document);
        ASSERT_EQ(decoded.has_value(), c.decodes);
        if (decoded) EXPECT_EQ(text(decoded->primaryPassword), c.primary);
    }
}

TEST(RecoverySecretsTest, BytesThatAreNotUtf8EncodeToNothing) {
    RecoverySecrets secrets;
    secrets.primaryPassword = SecureBytes::copyOf("tamam");
    // 0xC3 announces a two-byte sequence, but 0x28 is no continuation byte. The valid password
    // beside it shows that one bad member voids the whole document instead of being left out.
    secrets.secureNotes = SecureBytes::copyOf(QByteArray("\xC3\x28", 2));
    EXPECT_FALSE(secrets.encoded().has_value());
}

TEST(RecoverySecretsTest, ARecordNamesTheAccountsOfItsPayload) {
    const auto account = [](const char* uuid) { return QStringLiteral("recovery.") + QString::fromLatin1(uuid); };
    // Sets, because the order of accounts carries no meaning: the comparison record has two, and
    // two of the records have none.
    const std::map<std::string, QSet<QString>> expected{
        {"recovery_job_single_packaging.json", {account("5B1C8E4A-2D3F-4A6B-9C8D-7E6F5A4B3C2D")}},
        {"recovery_job_batch_packaging.json", {account("6C2D9F5B-3E4A-4B7C-8D9E-8F7A6B5C4D3E")}},
        {"recovery_job_opening.json", {account("7D3E0A6C-4F5B-4C8D-9E0F-9A8B7C6D5E4F")}},
        {"recovery_job_extraction.json", {account("8E4F1B7D-5A6C-4D9E-8F1A-0B9C8D7E6F5A")}},
        {"recovery_job_comparison.json",
         {account("9F5A2C8E-6B7D-4E0F-9A2B-1C0D9E8F7A6B"), account("0A6B3D9F-7C8E-4F1A-8B3C-2D1E0F9A8B7C")}},
        {"recovery_job_health_check.json", {}},
        {"recovery_job_report_export.json", {account("1B7C4E0A-8D9F-4A2B-9C4D-3E2F1A0B9C8D")}},
        {"recovery_job_report_export_legacy.json", {}},
    };
    for (const auto& sample : testing::recoverySamples()) {
        SCOPED_TRACE(sample.fixture);
        // Must come before at(), which throws on an unknown key. A sample added without an
        // expectation stops here, with its fixture name in the trace.
        ASSERT_TRUE(expected.contains(sample.fixture));
        EXPECT_EQ(RecoveryJobQueue::recoverySecretAccounts(sample.record), expected.at(sample.fixture));
    }
}

}  // namespace
}  // namespace nuvra
