#include "Models/VaultComparisonResult.h"

#include <QHash>
#include <algorithm>

#include "Core/TextUtilities.h"
#include "Models/RecordFields.h"

namespace nuvra {

namespace {

using ItemsByPath = QHash<QString, const ArchiveItem*>;

// Files only, keyed by the composed path; a later item replaces an earlier one with the same path.
ItemsByPath filesByPath(const std::vector<ArchiveItem>& items) {
    ItemsByPath map;
    map.reserve(qsizetype(items.size()));
    for (const ArchiveItem& item : items)
        if (!item.isDirectory) map.insert(nfc(item.path), &item);
    return map;
}

// UTF-16 order differs from scalar order only where a surrogate meets U+E000..U+FFFF: lift the
// surrogates above that range.
char16_t scalarOrderKey(char16_t unit) {
    if (unit >= 0xE000) return char16_t(unit - 0x800);
    if (unit >= 0xD800) return char16_t(unit + 0x2000);
    return unit;
}

bool scalarLess(QStringView a, QStringView b) {
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (ib == b.end()) return false;
    if (ia == a.end()) return true;
    return scalarOrderKey(ia->unicode()) < scalarOrderKey(ib->unicode());
}

struct KeyedChange {
    QString key;  // composed path
    VaultComparisonChange change;
};

std::vector<VaultComparisonChange> sortedByPath(std::vector<KeyedChange>& keyed) {
    std::sort(keyed.begin(), keyed.end(),
              [](const KeyedChange& a, const KeyedChange& b) { return scalarLess(a.key, b.key); });
    std::vector<VaultComparisonChange> changes;
    changes.reserve(keyed.size());
    for (auto& entry : keyed) changes.push_back(std::move(entry.change));
    return changes;
}

}  // namespace

bool VaultComparisonResult::isUnchanged(const ArchiveItem& base, const ArchiveItem& compared) {
    // Equal size and date do not outweigh different content hashes.
    if (!base.hash.isEmpty() && !compared.hash.isEmpty()) return canonicallyEqual(base.hash, compared.hash);
    return base.size == compared.size && base.modifiedAt == compared.modifiedAt;
}

VaultComparisonResult::VaultComparisonResult(const std::vector<ArchiveItem>& base,
                                             const std::vector<ArchiveItem>& compared, QString baseName,
                                             QString comparedName, Date comparedAt)
    : m_id(QUuid::createUuid()),
      m_baseName(std::move(baseName)),
      m_comparedName(std::move(comparedName)),
      m_comparedAt(comparedAt) {
    using Kind = VaultComparisonChange::Kind;
    const ItemsByPath baseFiles = filesByPath(base);
    ItemsByPath comparedFiles = filesByPath(compared);

    std::vector<KeyedChange> added, removed, changed;
    added.reserve(std::size_t(std::max<qsizetype>(0, comparedFiles.size() - baseFiles.size())));
    removed.reserve(std::size_t(std::max<qsizetype>(0, baseFiles.size() - comparedFiles.size())));
    changed.reserve(std::size_t(std::min(baseFiles.size(), comparedFiles.size())));

    for (auto it = baseFiles.cbegin(); it != baseFiles.cend(); ++it) {
        const ArchiveItem& baseItem = **it;
        const ArchiveItem* comparedItem = comparedFiles.take(it.key());
        if (!comparedItem)
            removed.push_back({it.key(), VaultComparisonChange(Kind::removed, baseItem.path, baseItem, std::nullopt)});
        else if (isUnchanged(baseItem, *comparedItem))
            ++m_unchangedCount;
        else
            changed.push_back({it.key(), VaultComparisonChange(Kind::changed, baseItem.path, baseItem, *comparedItem)});
    }
    for (auto it = comparedFiles.cbegin(); it != comparedFiles.cend(); ++it)
        added.push_back({it.key(), VaultComparisonChange(Kind::added, (*it)->path, std::nullopt, **it)});

    m_added = sortedByPath(added);
    m_removed = sortedByPath(removed);
    m_changed = sortedByPath(changed);
}

bool operator==(const VaultComparisonResult& a, const VaultComparisonResult& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const VaultComparisonResult& result, std::size_t seed) {
    return record::hashFields(result.fields(), seed);
}

}  // namespace nuvra
