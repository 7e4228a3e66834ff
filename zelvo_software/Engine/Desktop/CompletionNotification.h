#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

#include "Models/OperationHistoryEntry.h"

namespace nuvra {

// What a finished operation's notification says and carries, built from its history entry.
struct CompletionNotification {
    QString title;  // a string-table key, looked up when posted
    QString body;
    QVariantMap userInfo;  // "kind", "status" and, when the entry has one, "path"; text values only
    std::optional<QString> categoryIdentifier;
};

// Nothing for a successful opening, which is never announced. The category: a failure's when a recovery job
// for it is queued (`retryQueued`: its retry finds one), else the new vault's, else the report's, else the one
// of a completion or failure with a file, else none.
std::optional<CompletionNotification> completionNotification(const OperationHistoryEntry& entry, bool retryQueued);

// The user-info keys a response reads back.
namespace NotificationUserInfoKey {
inline constexpr const char* kind = "kind";
inline constexpr const char* status = "status";
inline constexpr const char* path = "path";
}  // namespace NotificationUserInfoKey

}  // namespace nuvra
