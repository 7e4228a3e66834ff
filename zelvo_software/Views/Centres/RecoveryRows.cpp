/*
 * Builds the rows of the recovery centre from jobs, paths and history entries, and joins the texts
 * of a row into its accessible text. The make functions do the lookups and the date formatting up
 * front, so a row carries finished texts and can be shown or compared without the engine.
 */
#include "Views/Centres/RecoveryRows.h"

#include <QFileInfo>
#include <QStringList>

#include "Core/DateFormatter.h"
#include "Core/Localization.h"
#include "Models/RecoveryJob.h"

namespace nuvra {
namespace {

// The text itself is the lookup key. The temporary UTF-8 array lives until localized returns, so
// the pointer stays valid during the call.
QString recoveryLookedUp(const QString& text) { return localized(text.toUtf8().constData()); }

QString recoverySpoken(QStringList parts, const std::optional<QString>& path) {
    if (path) parts.append(*path);
    // QString() equals any empty string, so empty parts leave no stray separators: "A", "" and "B"
    // become "A, B".
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

}  // namespace

RecoveryJobRow makeRecoveryJobRow(const RecoveryJob& job, const std::optional<QString>& activeJobID, bool expanded,
                                  const DateFormatter& dates) {
    const RecoveryKindStyle style = recoveryKindStyle(job.kind());
    RecoveryBadge badge = recoveryJobBadge(job, activeJobID);
    badge.text = recoveryLookedUp(badge.text);
    // The whole message is looked up before its first line is cut off, since the first line alone
    // would be a different key.
    const QString reason = recoveryLookedUp(job.message());
    // The values follow the field order of RecoveryJobRow; many fields are strings, so two swapped
    // ones would still compile.
    return {job.id(),   style.symbol, style.tint, recoveryLookedUp(job.title()), badge, firstLine(reason), expanded,
            reason,     dates.string(job.createdAt()), job.path()};
}

QString recoveryJobAccessibleText(const RecoveryJobRow& row) {
    // A closed row reads its summary; its empty creation text is dropped by recoverySpoken.
    return recoverySpoken({row.title, row.badge.text, row.expanded ? row.reason : row.summary,
                           row.expanded ? row.createdText : QString()},
                          row.expanded ? row.path : std::nullopt);
}

RecoveryArtifactRow makeRecoveryArtifactRow(const QString& path, bool isFolder) {
    // The name as written in the path; nothing on disk is read here.
    const QString name = QFileInfo(path).fileName();
    return {path, isFolder ? QStringLiteral("folder.fill") : QStringLiteral("doc.fill"),
            isFolder ? StateTint::blue : StateTint::secondary, name, path};
}

QString recoveryArtifactAccessibleText(const RecoveryArtifactRow& row) { return recoverySpoken({row.title}, row.path); }

RecoveryFailureRow makeRecoveryFailureRow(const OperationHistoryEntry& entry, const DateFormatter& dates) {
    return {entry.id,
            entry.systemImage(),
            stateTint(entry.tint()),
            recoveryLookedUp(entry.title),
            {localized("Başarısız"), StateTint::red},
            recoveryLookedUp(entry.message),
            dates.string(entry.timestamp),
            entry.path};
}

QString recoveryFailureAccessibleText(const RecoveryFailureRow& row) {
    return recoverySpoken({row.title, row.badge.text, row.message, row.dateText}, row.path);
}

}  // namespace nuvra
