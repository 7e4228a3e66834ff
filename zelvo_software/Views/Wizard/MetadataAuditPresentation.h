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

// Location tags first; then exclusion, for a sidecar file; everything else is cleaned. The entry's file
// decides, never the audit's words, which are in the interface's language.
AuditSeverity auditSeverity(const MetadataAuditEntry& entry);
// The symbol of the kind of the file at `path`.
QString auditKindSymbol(const QString& path);
QString auditTagSymbol(const QString& tag);

struct AuditFindingGroup {
    QString plannedAction;
    std::vector<int> entryIndexes;  // into the report's entries, in report order
};
// Groups in plain ascending order of their action text.
std::vector<AuditFindingGroup> groupAuditFindings(const MetadataAuditReport& report);

// "9 dosya tarandı, 4 dosyada temizlenecek üst veri bulundu. Mod: Maksimum", each count in its form; then,
// on a line of its own, that the program that reads files could not be started, when it could not.
QString auditSummaryLine(const MetadataAuditReport& report);

}  // namespace nuvra
