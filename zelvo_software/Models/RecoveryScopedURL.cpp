/*
 * Codes a kept file location as JSON and compares and hashes it by its fields.
 */
#include "Models/RecoveryScopedURL.h"

#include "Models/RecordFields.h"

namespace nuvra {

json::Json RecoveryScopedURL::toJson() const {
    return json::ObjectWriter().field("path", path).optional("bookmarkData", bookmarkData);
}

RecoveryScopedURL RecoveryScopedURL::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "RecoveryScopedURL");
    return {r.required<QString>("path"), r.optional<QByteArray>("bookmarkData")};
}

bool operator==(const RecoveryScopedURL& a, const RecoveryScopedURL& b) {
    // The bookmark counts too: the same path with and without one gives two unequal values.
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const RecoveryScopedURL& url, std::size_t seed) { return record::hashFields(url.fields(), seed); }

}  // namespace nuvra
