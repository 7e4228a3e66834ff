#pragma once

#include <QString>
#include <QUuid>
#include <tuple>
#include <vector>

#include "Core/Date.h"
#include "Models/ArchiveItem.h"
#include "Models/VaultComparisonChange.h"

namespace nuvra {

// The difference between the file lists of two vaults; held in memory only.
//
// Paths match by canonical equivalence. A file in both lists is unchanged when both sides carry a
// content hash and the hashes agree; only when either hash is missing do size and modification date
// decide. Folders are ignored, and of two items with one path the later counts.
class VaultComparisonResult {
public:
    VaultComparisonResult(const std::vector<ArchiveItem>& base, const std::vector<ArchiveItem>& compared,
                          QString baseName, QString comparedName, Date comparedAt);

    const QUuid& id() const { return m_id; }
    const QString& baseName() const { return m_baseName; }
    const QString& comparedName() const { return m_comparedName; }
    Date comparedAt() const { return m_comparedAt; }
    // Each list ascending by path in Unicode scalar order of the composed form.
    const std::vector<VaultComparisonChange>& added() const { return m_added; }
    const std::vector<VaultComparisonChange>& removed() const { return m_removed; }
    const std::vector<VaultComparisonChange>& changed() const { return m_changed; }
    qint64 unchangedCount() const { return m_unchangedCount; }

    // Whether a file present on both sides counts as unchanged.
    static bool isUnchanged(const ArchiveItem& base, const ArchiveItem& compared);

    auto fields() const {
        return std::tie(m_id, m_baseName, m_comparedName, m_comparedAt, m_added, m_removed, m_changed,
                        m_unchangedCount);
    }
    friend bool operator==(const VaultComparisonResult& a, const VaultComparisonResult& b);

private:
    QUuid m_id;
    QString m_baseName;
    QString m_comparedName;
    Date m_comparedAt;
    std::vector<VaultComparisonChange> m_added;
    std::vector<VaultComparisonChange> m_removed;
    std::vector<VaultComparisonChange> m_changed;
    qint64 m_unchangedCount = 0;
};

std::size_t qHash(const VaultComparisonResult& result, std::size_t seed = 0);

}  // namespace nuvra
