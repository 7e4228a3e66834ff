/*
 * Carries an export request to JSON and back, and compares and hashes it over one shared list of
 * fields.
 */
#include "Models/ExtractionRecoveryPayload.h"

#include "Models/RecordFields.h"

namespace nuvra {

json::Json ExtractionRecoveryPayload::toJson() const {
    return json::ObjectWriter()
        .field("archiveContext", archiveContext)
        .field("destinationDirectory", destinationDirectory)
        .optional("itemPath", itemPath)
        .optional("itemName", itemName);
}

ExtractionRecoveryPayload ExtractionRecoveryPayload::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "ExtractionRecoveryPayload");
    // Filled by position: itemPath and itemName are both optional texts, so exchanging them would
    // compile and mix up the two. Neither is required, because an export of the whole content
    // names no item.
    return {r.required<RecoveryArchiveAccessPayload>("archiveContext"),
            r.required<RecoveryScopedURL>("destinationDirectory"), r.optional<QString>("itemPath"),
            r.optional<QString>("itemName")};
}

bool operator==(const ExtractionRecoveryPayload& a, const ExtractionRecoveryPayload& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const ExtractionRecoveryPayload& p, std::size_t seed) { return record::hashFields(p.fields(), seed); }

}  // namespace nuvra
