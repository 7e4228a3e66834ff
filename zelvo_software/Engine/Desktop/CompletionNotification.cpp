/*
 * Turns a history entry into the text, user info and category of its notification, or into nothing
 * when the entry is not to be announced. The entry's optional path steers much of the result: it
 * adds a line to the body and a user-info value, and in some cases decides whether there is a
 * category.
 */
#include "Engine/Desktop/CompletionNotification.h"

#include "Core/EnumTraits.h"
#include "Core/Localization.h"
#include "Platform/NotificationCatalog.h"

namespace nuvra {

namespace {

// The order of the tests matters: both failure cases come before the kinds, so a failed creation
// never gets the category of a new vault. A null category at the end means none.
std::optional<QString> categoryFor(const OperationHistoryEntry& entry, bool retryQueued) {
    using Kind = OperationSummary::Kind;
    const char* category = nullptr;
    if (entry.status == OperationHistoryEntry::Status::failed && retryQueued)
        category = NotificationCategoryID::failed;
    else if (entry.status == OperationHistoryEntry::Status::failed)
        category = entry.path ? NotificationCategoryID::path : nullptr;
    else if (entry.kind == Kind::created)
        category = NotificationCategoryID::created;
    else if (entry.kind == Kind::reported)
        category = NotificationCategoryID::report;
    else if (entry.path)
        category = NotificationCategoryID::path;
    return category ? std::optional<QString>(QString::fromLatin1(category)) : std::nullopt;
}

}  // namespace

std::optional<CompletionNotification> completionNotification(const OperationHistoryEntry& entry, bool retryQueued) {
    const bool succeeded = entry.status == OperationHistoryEntry::Status::succeeded;
    // Only the success is silent; an opening that failed still goes through.
    if (entry.kind == OperationSummary::Kind::opened && succeeded) return std::nullopt;

    CompletionNotification notification;
    notification.title = entry.title;
    // The message is looked up here, before the path is appended, because the joined text would no
    // longer match a string-table key.
    notification.body = localized(entry.message.toUtf8().constData());
    if (entry.path) notification.body += QLatin1Char('\n') + *entry.path;
    notification.userInfo.insert(QString::fromLatin1(NotificationUserInfoKey::kind), rawValue(entry.kind));
    notification.userInfo.insert(QString::fromLatin1(NotificationUserInfoKey::status), rawValue(entry.status));
    if (entry.path) notification.userInfo.insert(QString::fromLatin1(NotificationUserInfoKey::path), *entry.path);
    notification.categoryIdentifier = categoryFor(entry, retryQueued);
    return notification;
}

}  // namespace nuvra
