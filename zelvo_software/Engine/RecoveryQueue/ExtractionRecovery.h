#pragma once

#include <QString>
#include <optional>

#include "Models/RecoveryJobRecord.h"
#include "Vault/VaultAccessContext.h"

namespace nuvra {

class RecoveryJobQueue;

// The recovery record of a failed export into a folder: the whole vault (no item) or one item. The
// vault's password goes to the queue's secret store; the destination keeps a bookmark when one can be made.
struct ExtractionRecovery {
    struct Job {
        QString title;      // Turkish, as the queue shows it
        QString message;    // the vault's or the item's name
        QString dedupeKey;  // "extract-all:" or "extract-item:" ...
        std::optional<QString> itemPath;
        std::optional<QString> itemName;
    };
    static RecoveryJobRecord makeRecord(RecoveryJobQueue& queue, const VaultAccessContext& context,
                                        const QString& destination, const Job& job);
};

}  // namespace nuvra
