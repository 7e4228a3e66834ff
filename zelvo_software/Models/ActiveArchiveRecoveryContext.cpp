/*
 * Equality and hashing both walk the tuple from fields(), so a field added there enters both and
 * they stay consistent.
 */
#include "Models/ActiveArchiveRecoveryContext.h"

#include "Models/RecordFields.h"

namespace nuvra {

bool operator==(const ActiveArchiveRecoveryContext& a, const ActiveArchiveRecoveryContext& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const ActiveArchiveRecoveryContext& c, std::size_t seed) {
    return record::hashFields(c.fields(), seed);
}

}  // namespace nuvra
