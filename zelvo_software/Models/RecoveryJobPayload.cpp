/*
 * Converts the one payload a recovery job holds to and from JSON, and hashes it. The variant's
 * index drives everything: it selects the case name and the job kind from two parallel tables, and
 * when decoding, the name found in the JSON gives the index that selects the record type to build.
 */
#include "Models/RecoveryJobPayload.h"

#include <array>
#include <cstring>

#include "Models/RecordFields.h"

namespace nuvra {

namespace {

// Sized by the variant, in the order of its alternatives. These texts are the stored member names,
// so changing one makes existing records unreadable.
constexpr std::array<const char*, std::variant_size_v<RecoveryJobPayload::Value>> kCaseNames{
    "singlePackaging", "batchPackaging", "opening", "extraction", "comparison", "healthCheck", "reportExport"};

// Parallel to kCaseNames. Both packaging cases map to one kind, so a kind alone does not tell
// which record is held.
constexpr std::array<RecoveryJobKind, kCaseNames.size()> kCaseKinds{
    RecoveryJobKind::packaging,   RecoveryJobKind::packaging,  RecoveryJobKind::opening,
    RecoveryJobKind::extraction,  RecoveryJobKind::comparison, RecoveryJobKind::healthCheck,
    RecoveryJobKind::reportExport};

// Decodes "_0" as the variant alternative at `index`.
template <std::size_t... I>
RecoveryJobPayload::Value decodeAlternative(std::size_t index, const json::Json& value, std::index_sequence<I...>) {
    using Value = RecoveryJobPayload::Value;
    std::optional<Value> result;
    ((index == I
          ? (void)result.emplace(std::in_place_index<I>, json::decode<std::variant_alternative_t<I, Value>>(value))
          : void()),
     ...);
    return std::move(*result);
}

}  // namespace

const char* RecoveryJobPayload::caseName() const { return kCaseNames[m_value.index()]; }

RecoveryJobKind RecoveryJobPayload::kind() const { return kCaseKinds[m_value.index()]; }

json::Json RecoveryJobPayload::toJson() const {
    return json::encodeSingleValueCase(
        caseName(), std::visit([](const auto& payload) -> json::Json { return payload.toJson(); }, m_value));
}

RecoveryJobPayload RecoveryJobPayload::fromJson(const json::Json& j) {
    if (!j.is_object()) json::typeMismatch("object", j);
    std::size_t found = kCaseNames.size();
    int count = 0;
    for (std::size_t i = 0; i < kCaseNames.size(); ++i) {
        if (j.contains(kCaseNames[i])) {
            found = i;
            ++count;
        }
    }
    // Also keeps found in range for the lookups below, since it still equals the table size when
    // no name matched.
    if (count != 1) throw json::DecodeError("Invalid number of keys found, expected one.");

    const json::Json& member = j.at(kCaseNames[found]);
    const char* caseName = kCaseNames[found];
    if (!member.is_object()) throw json::DecodeError(std::string(caseName) + ": expected object");
    const auto value = member.find("_0");
    if (value == member.end()) throw json::DecodeError(std::string(caseName) + ": missing \"_0\"");
    try {
        return RecoveryJobPayload(decodeAlternative(found, *value, std::make_index_sequence<kCaseNames.size()>()));
    } catch (const json::DecodeError& e) {
        // Prefixes the path, so a failure inside an opening payload reads "opening._0: ...".
        throw json::DecodeError(std::string(caseName) + "._0: " + e.what());
    }
}

std::size_t qHash(const RecoveryJobPayload& payload, std::size_t seed) {
    ModelHasher hasher(seed);
    // The index goes in first, so the case counts towards the hash as well as the record's
    // contents.
    hasher.raw(payload.value().index());
    std::visit([&hasher](const auto& payloadRecord) { record::feed(hasher, payloadRecord); }, payload.value());
    return hasher.result();
}

}  // namespace nuvra
