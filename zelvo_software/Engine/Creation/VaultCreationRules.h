#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "Core/Localization.h"
#include "Models/OperationHistoryEntry.h"
#include "Models/OperationSummary.h"
#include "Models/StagingSizeSummary.h"

namespace nuvra {

class CancellationToken;

// The pure rules of the vault-creation flows: the batch's file names, its input sizes and the
// fractions its progress line shows.
namespace VaultCreationRules {

// Fractions of the single-vault operation: while packing, and while verifying inline.
inline constexpr double singlePackingProgress = 0.08;
inline constexpr double singleVerifyingProgress = 0.96;
inline constexpr double batchStartProgress = 0.03;

// min(0.92, 0.08 + 0.82 × index ÷ count) while root `index` (0-based) is packed.
double batchPackingProgress(qsizetype index, qsizetype count);
// min(0.96, 0.12 + 0.84 × (index + 1) ÷ count) while the vault of root `index` is verified.
double batchVerifyingProgress(qsizetype index, qsizetype count);

// The vault name of a batch root: its last component without its last extension (the whole component
// when that leaves nothing), then ".nv", or the carrier picture's extension when there is a carrier.
QString batchVaultFileName(const QString& root, const std::optional<QString>& carrierImageURL);

// A hidden volume holds its own files and the notes (which go to it whenever it exists); with neither there
// is nothing to put in it, and the packing would refuse it late. Said before anything starts instead.
bool isHiddenVolumeLeftEmpty(bool hasHiddenPassword, const QStringList& hiddenRoots, const QString& notes);
inline constexpr const char* kEmptyHiddenVolumeMessage =
    NUVRA_TEXT("Gizli bölüm parolası girildi ancak gizli bölümde ne dosya ne de güvenli not var. Gizli bölüme "
               "dosya ekleyin, güvenli not yazın veya gizli bölüm parolasını silin.");

// Hidden items are written only into a hidden volume: without a hidden password a vault of hidden items
// alone, with no main items and no notes, would hold nothing. Said before anything starts.
bool isVaultLeftEmpty(bool hasHiddenPassword, const QStringList& roots, const QString& notes);
inline constexpr const char* kNothingToWriteMessage = NUVRA_TEXT(
    "Gizli bölüm parolası girilmediği için gizli bölüme eklenen öğeler kasaya yazılmaz ve kasada "
    "başka öğe yok. Ana dosya ekleyin veya gizli bölüm parolası girin.");

// The key of a staged root in the staging size summary: its standardized path.
QString stagingSizeKey(const QString& root);

// Input sizes of a batch: the total and each root's recursive size by its key.
struct BatchInputSizes {
    qint64 total = 0;
    QMap<QString, qint64> sizesByPath;
};

// The summary's figures when they describe exactly these roots: not being recalculated, and every
// root's own key present (a count of entries is not enough: a summary of other roots may have as many).
std::optional<BatchInputSizes> reusableStagingSizes(const StagingSizeSummary& summary, const QStringList& roots);

// Walks the roots in order; stops early, keeping what it has, when `token` is cancelled.
BatchInputSizes measureBatchInputSizes(const QStringList& roots, const CancellationToken& token);

// The one notification a finished creation posts: its history entry is recorded without a notice of
// its own, so the user is told once. Body: the message, a line break, the path.
struct CreationNotice {
    QString title;
    QString body;
    QString category;
    QVariantMap userInfo;  // "kind", "status", "path"
};
CreationNotice creationNotice(OperationSummary::Kind kind, OperationHistoryEntry::Status status, const QString& title,
                              const QString& message, const QString& path);

}  // namespace VaultCreationRules

}  // namespace nuvra
