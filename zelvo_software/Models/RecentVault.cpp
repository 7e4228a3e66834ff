#include "Models/RecentVault.h"

#include "Models/RecordHasher.h"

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
    return {r.required<QString>("path"), r.required<QString>("name"), r.required<Date>("openedAt"),
            r.optional<QByteArray>("bookmarkData")};
}

std::size_t qHash(const RecentVault& vault, std::size_t seed) {
    return RecordHasher(seed).add(vault.path).add(vault.name).add(vault.openedAt).add(vault.bookmarkData).result();
}

}  // namespace nuvra
