#pragma once

#include <QString>
#include <tuple>
#include <vector>

#include "Core/JsonCodec.h"

namespace nuvra {

// The metadata audit's finding for one staged file.
struct MetadataAuditEntry {
    QString path;
    QString fileKind;                   // display word chosen by the audit
    std::vector<QString> detectedTags;  // in the audit's order
    QString plannedAction;

    // One path may carry several findings; they differ by their action.
    QString id() const { return path + u'|' + plannedAction; }

    json::Json toJson() const;
    static MetadataAuditEntry fromJson(const json::Json& j);

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const { return std::tie(path, fileKind, detectedTags, plannedAction); }
    friend bool operator==(const MetadataAuditEntry& a, const MetadataAuditEntry& b);
};

std::size_t qHash(const MetadataAuditEntry& entry, std::size_t seed = 0);

}  // namespace nuvra
