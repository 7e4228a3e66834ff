#include "Models/VaultComparisonChange.h"

#include "Models/RecordHasher.h"

namespace nuvra {

VaultComparisonChange::VaultComparisonChange(Kind kind, QString path, std::optional<ArchiveItem> baseItem,
                                             std::optional<ArchiveItem> comparedItem)
    : m_id(rawValue(kind) + u':' + path),
      m_kind(kind),
      m_path(std::move(path)),
      m_baseItem(std::move(baseItem)),
      m_comparedItem(std::move(comparedItem)) {}

std::size_t qHash(const VaultComparisonChange& c, std::size_t seed) {
    return RecordHasher(seed).add(c.id()).add(c.kind()).add(c.path()).add(c.baseItem()).add(c.comparedItem()).result();
}

}  // namespace nuvra
