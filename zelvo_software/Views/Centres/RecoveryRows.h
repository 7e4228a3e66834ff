#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "Models/OperationHistoryEntry.h"
#include "Views/Centres/RecoveryCenterState.h"
#include "Views/Kit/StateTint.h"

namespace nuvra {

class DateFormatter;
class RecoveryJob;

// What the recovery centre's list rows show, each a pure value of what the engine tells; texts are
// looked up. Every row has an `id` (the same entry across changes) and a `title`.

// A queued job: its kind's symbol and colour, title, badge and the message's first line; open, the
// whole message as the reason, when it was created and the file it concerns.
struct RecoveryJobRow {
    QString id;
    QString symbol;
    StateTint tint = StateTint::secondary;
    QString title;
    RecoveryBadge badge;
    QString summary;
    bool expanded = false;
    QString reason;
    QString createdText;
    std::optional<QString> path;
    friend bool operator==(const RecoveryJobRow&, const RecoveryJobRow&) = default;
};
RecoveryJobRow makeRecoveryJobRow(const RecoveryJob& job, const std::optional<QString>& activeJobID, bool expanded,
                                  const DateFormatter& dates);
QString recoveryJobAccessibleText(const RecoveryJobRow& row);

// A temporary file or folder left by the open vault: the name over the full path.
struct RecoveryArtifactRow {
    QString id;  // the path
    QString symbol;
    StateTint tint = StateTint::secondary;
    QString title;  // the file's name
    QString path;
    friend bool operator==(const RecoveryArtifactRow&, const RecoveryArtifactRow&) = default;
};
RecoveryArtifactRow makeRecoveryArtifactRow(const QString& path, bool isFolder);
QString recoveryArtifactAccessibleText(const RecoveryArtifactRow& row);

// A failed operation of the history: symbol, title and the failed badge, the message, the date and
// the file it concerns.
struct RecoveryFailureRow {
    QString id;
    QString symbol;
    StateTint tint = StateTint::secondary;
    QString title;
    RecoveryBadge badge;
    QString message;
    QString dateText;
    std::optional<QString> path;
    friend bool operator==(const RecoveryFailureRow&, const RecoveryFailureRow&) = default;
};
RecoveryFailureRow makeRecoveryFailureRow(const OperationHistoryEntry& entry, const DateFormatter& dates);
QString recoveryFailureAccessibleText(const RecoveryFailureRow& row);

}  // namespace nuvra
