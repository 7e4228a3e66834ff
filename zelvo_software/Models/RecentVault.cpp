/*
 * Stores a recently opened vault as a JSON object, rebuilds it, and compares and hashes it through
 * the shared field tuple.
 */
#include "Models/RecentVault.h"

#include "Models/RecordFields.h"

namespace nuvra {

json::Json RecentVault::toJson() const {
    return json::ObjectWriter()
        .field("path", path)
        .field("name", name)
        .field("openedAt", openedAt)
        .optional("bookmarkData", bookmarkData);
}

RecentVault RecentVault::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "RecentVault");
    // Positional as well: path and name are both texts, so exchanging them would go unnoticed by
    // the compiler.
    return {r.required<QString>("path"), r.required<QString>("name"), r.required<Date>("openedAt"),
            r.optional<QByteArray>("bookmarkData")};
}

bool operator==(const RecentVault& a, const RecentVault& b) { return record::sameFields(a.fields(), b.fields()); }

std::size_t qHash(const RecentVault& vault, std::size_t seed) { return record::hashFields(vault.fields(), seed); }

}  // namespace nuvra
