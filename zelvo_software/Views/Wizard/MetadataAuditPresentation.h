#pragma once

// How the audit sheet shows a report: findings grouped by planned action, a severity per entry, and the
// symbols of kinds and tags.

#include <QString>
#include <vector>

#include "Models/MetadataAuditReport.h"
#include "Views/Kit/StateTint.h"

namespace nuvra {

enum class AuditSeverity { highRisk, excluded, cleaned };
const char* auditSeverityKey(AuditSeverity severity);
StateTint auditSeverityTint(AuditSeverity severity);

// Location tags first; then exclusion, told by the action's words or by a sidecar file's kind (a
// sidecar is always left out of the vault); everything else is cleaned.
AuditSeverity auditSeverity(const MetadataAuditEntry& entry);
QString auditKindSymbol(const QString& fileKind);
QString auditTagSymbol(const QString& tag);

struct AuditFindingGroup {
    QString plannedAction;
    std::vector<int> entryIndexes;  // into the report's entries, in report order
};
// Groups in plain ascending order of their action text.
std::vector<AuditFindingGroup> groupAuditFindings(const MetadataAuditReport& report);

// "9 dosya tarandı, 4 dosyada temizlenecek üst veri bulundu. Mod: Maksimum", each count in its form.
QString auditSummaryLine(const MetadataAuditReport& report);

}  // namespace nuvra
