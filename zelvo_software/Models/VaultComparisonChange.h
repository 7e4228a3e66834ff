#pragma once

#include <QString>
#include <optional>
#include <tuple>

#include "Core/EnumTraits.h"
#include "Models/ArchiveItem.h"

namespace nuvra {

// One difference between the item lists of two vaults; made only by VaultComparisonResult.
class VaultComparisonChange {
public:
    enum class Kind { added, removed, changed };

    // "added:" / "removed:" / "changed:" followed by the path.
    const QString& id() const { return m_id; }
    Kind kind() const { return m_kind; }
    const QString& path() const { return m_path; }
    const std::optional<ArchiveItem>& baseItem() const { return m_baseItem; }          // absent when added
    const std::optional<ArchiveItem>& comparedItem() const { return m_comparedItem; }  // absent when removed

    auto fields() const { return std::tie(m_id, m_kind, m_path, m_baseItem, m_comparedItem); }
    friend bool operator==(const VaultComparisonChange& a, const VaultComparisonChange& b);

private:
    friend class VaultComparisonResult;
    VaultComparisonChange(Kind kind, QString path, std::optional<ArchiveItem> baseItem,
                          std::optional<ArchiveItem> comparedItem);

    QString m_id;
    Kind m_kind;
    QString m_path;
    std::optional<ArchiveItem> m_baseItem;
    std::optional<ArchiveItem> m_comparedItem;
};

template <>
struct RawValues<VaultComparisonChange::Kind> {
    static constexpr std::array<std::pair<VaultComparisonChange::Kind, const char*>, 3> table{{
        {VaultComparisonChange::Kind::added, "added"},
        {VaultComparisonChange::Kind::removed, "removed"},
        {VaultComparisonChange::Kind::changed, "changed"},
    }};
};

std::size_t qHash(const VaultComparisonChange& change, std::size_t seed = 0);

}  // namespace nuvra
