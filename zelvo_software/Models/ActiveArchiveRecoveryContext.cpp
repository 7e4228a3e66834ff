#include "Models/ActiveArchiveRecoveryContext.h"

#include "Models/RecordHasher.h"

namespace nuvra {

std::size_t qHash(const ActiveArchiveRecoveryContext& c, std::size_t seed) {
    return RecordHasher(seed).add(c.archiveURL).add(c.keyfileURL).add(c.password).result();
}

}  // namespace nuvra
