/*
 * Supplies the symbol and colour of an operation kind from one table, and compares and hashes
 * summaries. Texts and paths match by canonical equivalence, and the hash uses their NFC form, so
 * equal summaries hash alike.
 */
#include "Models/OperationSummary.h"

#include "Core/TextUtilities.h"
#include "Models/ModelHasher.h"

namespace nuvra {

namespace {

// Symbol and colour of one kind, kept in one row so that systemImage and tint agree.
struct KindLook {
    OperationSummary::Kind kind;
    const char* symbol;
    SystemColor color;
};

constexpr KindLook kLooks[] = {
    {OperationSummary::Kind::created, "checkmark.seal.fill", SystemColor::green},
    {OperationSummary::Kind::opened, "lock.open.fill", SystemColor::accent},
    {OperationSummary::Kind::extracted, "square.and.arrow.down.fill", SystemColor::blue},
    {OperationSummary::Kind::batchCreated, "square.stack.3d.up.fill", SystemColor::purple},
    {OperationSummary::Kind::healthChecked, "checkmark.shield.fill", SystemColor::mint},
    {OperationSummary::Kind::compared, "arrow.left.and.right.circle.fill", SystemColor::teal},
    {OperationSummary::Kind::reported, "doc.badge.gearshape", SystemColor::orange},
};

// Searches by kind, so the order of the rows does not matter. The returned reference points into
// the constant table and stays valid.
const KindLook& lookOf(OperationSummary::Kind kind) {
    for (const KindLook& look : kLooks)
        if (look.kind == kind) return look;
    // A kind without a row takes the look of created, the first row: a green seal. A new kind
    // therefore needs its own row, and the first row should stay created.
    return kLooks[0];
}

// Two missing texts are equal, and a missing text differs from an empty one; the values are read
// only when both exist.
bool optionalTextEqual(const std::optional<QString>& a, const std::optional<QString>& b) {
    return a.has_value() == b.has_value() && (!a || canonicallyEqual(*a, *b));
}

}  // namespace

QString OperationSummary::systemImage(Kind kind) { return QString::fromLatin1(lookOf(kind).symbol); }
SystemColor OperationSummary::tint(Kind kind) { return lookOf(kind).color; }

bool operator==(const OperationSummary& a, const OperationSummary& b) {
    return a.id == b.id && a.kind == b.kind && canonicallyEqual(a.title, b.title) &&
           canonicallyEqual(a.message, b.message) && optionalTextEqual(a.path, b.path) && a.itemCount == b.itemCount &&
           a.totalSize == b.totalSize && a.timestamp == b.timestamp;
}

size_t qHash(OperationSummary::Kind kind, size_t seed) { return ::qHash(rawValue(kind), seed); }

// The id takes part as it does in equality, so two cards built by toSummary from the same history
// entry differ, each having a new UUID.
size_t qHash(const OperationSummary& summary, size_t seed) {
    return ModelHasher(seed)
        .raw(::qHash(summary.id))
        .raw(qHash(summary.kind))
        .text(summary.title)
        .text(summary.message)
        .optional(summary.path, &ModelHasher::text)
        .optional(summary.itemCount, &ModelHasher::integer)
        .optional(summary.totalSize, &ModelHasher::integer)
        .date(summary.timestamp)
        .result();
}

}  // namespace nuvra
