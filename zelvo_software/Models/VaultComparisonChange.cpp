#include "Models/VaultComparisonChange.h"

#include "Models/RecordFields.h"

namespace nuvra {

VaultComparisonChange::VaultComparisonChange(Kind kind, QString path, std::optional<ArchiveItem> baseItem,
                                             std::optional<ArchiveItem> comparedItem)
    : m_id(rawValue(kind) + u':' + path),
      m_kind(kind),
      m_path(std::move(path)),
      m_baseItem(std::move(baseItem)),
      m_comparedItem(std::move(comparedItem)) {}

bool operator==(const VaultComparisonChange& a, const VaultComparisonChange& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const VaultComparisonChange& change, std::size_t seed) {
    return record::hashFields(change.fields(), seed);
}

}  // namespace nuvra
