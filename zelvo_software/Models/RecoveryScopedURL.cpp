#include "Models/RecoveryScopedURL.h"

#include "Models/RecordHasher.h"

namespace nuvra {

json::Json RecoveryScopedURL::toJson() const {
    return json::ObjectWriter().field("path", path).optional("bookmarkData", bookmarkData);
}

RecoveryScopedURL RecoveryScopedURL::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "RecoveryScopedURL");
    return {r.required<QString>("path"), r.optional<QByteArray>("bookmarkData")};
}

std::size_t qHash(const RecoveryScopedURL& url, std::size_t seed) {
    return RecordHasher(seed).add(url.path).add(url.bookmarkData).result();
}

}  // namespace nuvra
