/*
 * Stores the entry list as a JSON object with the single key "entries", and reads it back in
 * order.
 */
#include "Models/ArchiveManifest.h"

namespace nuvra {

json::Json ArchiveManifest::toJson() const { return json::ObjectWriter().field("entries", entries); }

ArchiveManifest ArchiveManifest::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "ArchiveManifest");
    return {r.required<std::vector<ArchiveEntryManifest>>("entries")};
}

}  // namespace nuvra
