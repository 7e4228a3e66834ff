/*
 * Turns one manifest entry into JSON and back, and lets entries be compared and hashed. toJson
 * writes the same six keys that fromJson asks for, so a key renamed on one side only breaks
 * reading back what was written.
 */
#include "Models/ArchiveEntryManifest.h"

#include "Core/TextUtilities.h"
#include "Models/ModelHasher.h"

namespace nuvra {

json::Json ArchiveEntryManifest::toJson() const {
    return json::ObjectWriter()
        .field("path", path)
        .field("isDirectory", isDirectory)
        .field("size", size)
        .field("createdAt", createdAt)
        .field("modifiedAt", modifiedAt)
        .field("hash", hash);
}

ArchiveEntryManifest ArchiveEntryManifest::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "ArchiveEntryManifest");
    // Filled by position, so this order must follow the struct's declaration order. createdAt and
    // modifiedAt share a type, and swapping them would still compile.
    return {r.required<QString>("path"),   r.required<bool>("isDirectory"), r.required<qint64>("size"),
            r.required<Date>("createdAt"), r.required<Date>("modifiedAt"),  r.required<QString>("hash")};
}

bool operator==(const ArchiveEntryManifest& a, const ArchiveEntryManifest& b) {
    return canonicallyEqual(a.path, b.path) && a.isDirectory == b.isDirectory && a.size == b.size &&
           a.createdAt == b.createdAt && a.modifiedAt == b.modifiedAt && canonicallyEqual(a.hash, b.hash);
}

// A field hashed here must also be compared by operator==, or equal entries could get different
// hashes.
size_t qHash(const ArchiveEntryManifest& entry, size_t seed) {
    return ModelHasher(seed)
        .text(entry.path)
        .boolean(entry.isDirectory)
        .integer(entry.size)
        .date(entry.createdAt)
        .date(entry.modifiedAt)
        .text(entry.hash)
        .result();
}

}  // namespace nuvra
