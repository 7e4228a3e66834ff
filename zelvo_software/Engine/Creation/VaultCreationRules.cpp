/*
 * Answers what a vault creation needs to know around its packing: whether there is anything to
 * store, how far a batch has come, what each vault is called, how large its input is and what the
 * closing notification carries. The functions keep no state between calls. Sizes taken from the
 * staging summary and sizes measured afresh use the same key, so a caller looks up either result
 * in the same way.
 */
#include "Engine/Creation/VaultCreationRules.h"

#include <QFileInfo>
#include <algorithm>

#include "Core/CancellationToken.h"
#include "Core/EnumTraits.h"
#include "FileService/FileService.h"
#include "FileService/Files/ItemLocation.h"
#include "Platform/NotificationCatalog.h"

namespace nuvra::VaultCreationRules {

bool isHiddenVolumeLeftEmpty(bool hasHiddenPassword, const QStringList& hiddenRoots, const QString& notes) {
    // Notes count as they are stored: a note of blanks still goes in.
    return hasHiddenPassword && hiddenRoots.isEmpty() && notes.isEmpty();
}

bool isVaultLeftEmpty(bool hasHiddenPassword, const QStringList& roots, const QString& notes) {
    return !hasHiddenPassword && roots.isEmpty() && notes.isEmpty();
}

double batchPackingProgress(qsizetype index, qsizetype count) {
    // An empty batch would divide by zero, so it reports the cap. Otherwise index 1 of 4 gives
    // 0.08 + 0.82 × 0.25 = 0.285.
    if (count < 1) return 0.92;
    return std::min(0.92, 0.08 + 0.82 * double(index) / double(count));
}

double batchVerifyingProgress(qsizetype index, qsizetype count) {
    if (count < 1) return 0.96;
    // Counting the current root in lets the last one reach the cap: index 3 of 4 gives 0.12 + 0.84
    // = 0.96, index 1 gives 0.54.
    return std::min(0.96, 0.12 + 0.84 * double(index + 1) / double(count));
}

QString batchVaultFileName(const QString& root, const std::optional<QString>& carrierImageURL) {
    const QString component = QFileInfo(stagingSizeKey(root)).fileName();
    // Only the last dot counts, so "a.tar.gz" becomes "a.tar.nv". In ".profile" the dot is at 0
    // and leaves nothing, so the whole name stays and gives ".profile.nv".
    const qsizetype dot = component.lastIndexOf(u'.');
    QString base = dot < 0 ? component : component.left(dot);
    if (base.isEmpty()) base = component;
    if (carrierImageURL) return base + QLatin1Char('.') + QFileInfo(*carrierImageURL).suffix();
    return base + QStringLiteral(".nv");
}

QString stagingSizeKey(const QString& root) { return ItemLocation::standardizedPath(root); }

std::optional<BatchInputSizes> reusableStagingSizes(const StagingSizeSummary& summary, const QStringList& roots) {
    if (summary.isCalculating) return std::nullopt;
    for (const QString& root : roots) {
        if (!summary.mainBytesByPath.contains(stagingSizeKey(root))) return std::nullopt;
    }
    return BatchInputSizes{summary.mainBytes, summary.mainBytesByPath};
}

BatchInputSizes measureBatchInputSizes(const QStringList& roots, const CancellationToken& token) {
    BatchInputSizes sizes;
    for (const QString& root : roots) {
        // Checked between roots only: a cancel waits for the recursive walk under way, and the
        // total then covers just the roots already measured.
        if (token.isCancelled()) break;
        const qint64 size = FileService::recursiveSize(root);
        sizes.total += size;
        sizes.sizesByPath.insert(stagingSizeKey(root), size);
    }
    return sizes;
}

CreationNotice creationNotice(OperationSummary::Kind kind, OperationHistoryEntry::Status status, const QString& title,
                              const QString& message, const QString& path) {
    // Failure is tested before the kind, so a failed creation gets the failure category and not
    // the one for a new vault.
    const char* category = status == OperationHistoryEntry::Status::failed ? NotificationCategoryID::failed
                           : kind == OperationSummary::Kind::created       ? NotificationCategoryID::created
                                                                           : NotificationCategoryID::path;
    return {title, message + QLatin1Char('\n') + path, QString::fromLatin1(category),
            QVariantMap{{QStringLiteral("kind"), rawValue(kind)},
                        {QStringLiteral("status"), rawValue(status)},
                        {QStringLiteral("path"), path}}};
}

}  // namespace nuvra::VaultCreationRules
