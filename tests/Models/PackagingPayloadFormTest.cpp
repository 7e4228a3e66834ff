/*
 * Guards the stored JSON form of the single and batch packaging payloads. Two literal documents
 * are decoded and encoded again, and must come back byte for byte. Each setting is then reset in
 * turn in the parsed document, to show that it reaches both equality and the written form. Shared
 * templates run the same checks on both payload types.
 */
#include <gtest/gtest.h>

#include "Models/BatchPackagingRecoveryPayload.h"
#include "Models/SinglePackagingRecoveryPayload.h"
#include "RecordFixtures.h"

using namespace nuvra;

namespace {

// Packaging payloads as stored by earlier versions, every member present and none at its default, so a
// member lost or renamed on the way in or out changes the bytes.
const char* const kStoredSinglePayload =
    R"({"roots":[{"path":"/home/ayse/Belgeler","bookmarkData":"AQIDBA=="},{"path":"/home/ayse/foto.jpg"}],)"
    R"("hiddenRoots":[{"path":"/home/ayse/Gizli"}],"destinationURL":{"path":"/home/ayse/Masaüstü/Yeni Kasa.nv"},)"
    R"("hint":"kedinin adı","compression":"Maksimum","keyfileURL":{"path":"/home/ayse/anahtar.key"},)"
    R"("carrierImageURL":{"path":"/home/ayse/kapak.png","bookmarkData":"BQY="},"stripMetadata":true,)"
    R"("aggressiveMetadataProtection":true,"requiresBiometricUnlock":true,"expirationDate":790000000.125,)"
    R"("secretAccount":"recovery.5B1C8E4A-2D3F-4A6B-9C8D-7E6F5A4B3C2D"})";
// Has an output directory where the single payload has hidden roots and a destination. The
// negative, fractional expiration date must survive unchanged too.
const char* const kStoredBatchPayload =
    R"({"roots":[{"path":"/home/ayse/a.txt"},{"path":"/home/ayse/b.txt"}],)"
    R"("outputDirectory":{"path":"/home/ayse/Çıktı","bookmarkData":"BQYHCA=="},"hint":"ipucu",)"
    R"("compression":"Hızlı","keyfileURL":{"path":"/home/ayse/anahtar.key"},)"
    R"("carrierImageURL":{"path":"/home/ayse/kapak.png"},"stripMetadata":true,"aggressiveMetadataProtection":true,)"
    R"("requiresBiometricUnlock":true,"expirationDate":-1.5,)"
    R"("secretAccount":"recovery.6C2D9F5B-3E4A-4B7C-8D9E-8F7A6B5C4D3E"})";

// The byte comparison catches members lost or reordered in writing. The second decode shows that
// the encoded text reads back as an equal payload.
template <typename Payload>
void expectStoredFormKept(const char* stored) {
    SCOPED_TRACE(stored);
    const Payload decoded = json::decodeDocument<Payload>(QByteArray(stored));
    EXPECT_EQ(json::encodeDocument(decoded).toStdString(), std::string(stored));
    EXPECT_TRUE(json::decodeDocument<Payload>(json::encodeDocument(decoded)) == decoded);
}

// Each member turned back to its default is a different payload: none is left out of equality.
template <typename Payload>
void expectEveryMemberCounts(const char* stored) {
    const json::Json full = json::parse(QByteArray(stored));
    const Payload original = json::decode<Payload>(full);
    // These members occur in both payloads, so one table serves both types. A discarded value is a
    // marker, not data: it tells the loop to erase the member, since the default of an optional is
    // to be absent.
    const std::pair<const char*, json::Json> defaults[] = {
        {"hint", ""},
        {"compression", "Normal"},
        {"stripMetadata", false},
        {"aggressiveMetadataProtection", false},
        {"requiresBiometricUnlock", false},
        {"expirationDate", json::Json(json::Json::value_t::discarded)},
        {"keyfileURL", json::Json(json::Json::value_t::discarded)},
        {"carrierImageURL", json::Json(json::Json::value_t::discarded)},
        {"secretAccount", json::Json(json::Json::value_t::discarded)},
    };
    for (const auto& [member, value] : defaults) {
        SCOPED_TRACE(member);
        // Starts from the full document each time, so exactly one member differs from the
        // original.
        json::Json changed = full;
        if (value.is_discarded())
            changed.erase(member);
        else
            changed[member] = value;
        const Payload other = json::decode<Payload>(changed);
        EXPECT_FALSE(other == original);
        // Plain settings must be written even at their default, such as an empty hint, while an
        // erased optional must stay out of the output.
        EXPECT_EQ(json::serialize(json::encode(other)), json::serialize(changed));
    }
}

}  // namespace

TEST(PackagingPayloadForm, StoredRecordsReadAndWriteBackByteForByte) {
    expectStoredFormKept<SinglePackagingRecoveryPayload>(kStoredSinglePayload);
    expectStoredFormKept<BatchPackagingRecoveryPayload>(kStoredBatchPayload);
}

TEST(PackagingPayloadForm, EverySettingIsItsOwnMember) {
    expectEveryMemberCounts<SinglePackagingRecoveryPayload>(kStoredSinglePayload);
    expectEveryMemberCounts<BatchPackagingRecoveryPayload>(kStoredBatchPayload);
}
