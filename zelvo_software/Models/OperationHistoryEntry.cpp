/*
 * Gives a history row its look, its card form, its JSON form, and its equality and hash.
 * Kind-dependent looks are borrowed from OperationSummary, with failure overriding them. Texts
 * compare by canonical equivalence, and the hash follows the same rule.
 */
#include "Models/OperationHistoryEntry.h"

#include "Core/TextUtilities.h"
#include "Models/ModelHasher.h"

namespace nuvra {

QString OperationHistoryEntry::systemImage() const {
    return status == Status::failed ? QStringLiteral("xmark.octagon.fill") : OperationSummary::systemImage(kind);
}

SystemColor OperationHistoryEntry::tint() const {
    return status == Status::failed ? SystemColor::red : OperationSummary::tint(kind);
}

OperationSummary OperationHistoryEntry::toSummary() const {
    // Filled by position in OperationSummary's declaration order; title and message share a type,
    // as do itemCount and totalSize, so a swap would go unnoticed by the compiler.
    return {QUuid::createUuid(), kind, title, message, path, itemCount, totalSize, timestamp};
}

json::Json OperationHistoryEntry::toJson() const {
    return json::ObjectWriter()
        .field("id", id)
        .field("kind", kind)
        .field("status", status)
        .field("title", title)
        .field("message", message)
        .optional("path", path)
        .optional("itemCount", itemCount)
        .optional("totalSize", totalSize)
        .field("timestamp", timestamp);
}

OperationHistoryEntry OperationHistoryEntry::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "OperationHistoryEntry");
    // Unlike toSummary, this assigns by name, so the order of the reads does not decide which
    // field gets which value.
    OperationHistoryEntry e;
    e.id = r.required<QString>("id");
    e.kind = r.required<OperationSummary::Kind>("kind");
    e.status = r.required<Status>("status");
    e.title = r.required<QString>("title");
    e.message = r.required<QString>("message");
    e.path = r.optional<QString>("path");
    e.itemCount = r.optional<qint64>("itemCount");
    e.totalSize = r.optional<qint64>("totalSize");
    e.timestamp = r.required<Date>("timestamp");
    return e;
}

bool operator==(const OperationHistoryEntry& a, const OperationHistoryEntry& b) {
    // Two missing paths are equal and a missing one differs from any present one; the texts are
    // dereferenced only when both exist.
    const bool pathsEqual = a.path.has_value() == b.path.has_value() && (!a.path || canonicallyEqual(*a.path, *b.path));
    return canonicallyEqual(a.id, b.id) && a.kind == b.kind && a.status == b.status &&
           canonicallyEqual(a.title, b.title) && canonicallyEqual(a.message, b.message) && pathsEqual &&
           a.itemCount == b.itemCount && a.totalSize == b.totalSize && a.timestamp == b.timestamp;
}

size_t qHash(OperationHistoryEntry::Status status, size_t seed) { return ::qHash(rawValue(status), seed); }

// Equal entries must hash alike, so texts go through the NFC hash: an "é" held as one code point
// or as "e" plus a combining accent gives the same value. A field added to equality alone keeps
// this rule; one added here alone breaks it.
size_t qHash(const OperationHistoryEntry& entry, size_t seed) {
    return ModelHasher(seed)
        .text(entry.id)
        .raw(qHash(entry.kind))
        .raw(qHash(entry.status))
        .text(entry.title)
        .text(entry.message)
        .optional(entry.path, &ModelHasher::text)
        .optional(entry.itemCount, &ModelHasher::integer)
        .optional(entry.totalSize, &ModelHasher::integer)
        .date(entry.timestamp)
        .result();
}

}  // namespace nuvra
