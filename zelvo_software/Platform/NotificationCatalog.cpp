/*
 * Builds the fixed table of notification categories. Rows name their actions by identifier only,
 * and action() turns each into an identifier with its title, so a title is written once however
 * many categories offer it.
 */
#include "Platform/NotificationCatalog.h"

#include "Core/Localization.h"

namespace nuvra {

namespace {

struct ActionRow {
    const char* identifier;
    const char* title;
};

constexpr ActionRow kActions[] = {
    {NotificationActionID::openArchive, NUVRA_TEXT("Kasayı Aç")},
    {NotificationActionID::showInFinder, NUVRA_TEXT("Dosya Yöneticisinde Göster")},
    {NotificationActionID::openReport, NUVRA_TEXT("Raporu Aç")},
    {NotificationActionID::retryRecovery, NUVRA_TEXT("Tekrar Dene")},
};

struct CategoryRow {
    const char* identifier;
    QList<const char*> actions;
};

// Compares the text of the identifiers, not their pointers. An identifier without a row in
// kActions gives an action with both strings empty, so a new action needs its row there first.
NotificationAction action(const char* identifier) {
    for (const ActionRow& row : kActions) {
        if (qstrcmp(row.identifier, identifier) == 0)
            return {QString::fromLatin1(row.identifier), QString::fromUtf8(row.title)};
    }
    return {};
}

}  // namespace

QList<NotificationCategory> standardNotificationCategories() {
    const CategoryRow rows[] = {
        {NotificationCategoryID::created, {NotificationActionID::openArchive, NotificationActionID::showInFinder}},
        {NotificationCategoryID::report, {NotificationActionID::openReport, NotificationActionID::showInFinder}},
        {NotificationCategoryID::path, {NotificationActionID::showInFinder}},
        {NotificationCategoryID::failed, {NotificationActionID::retryRecovery, NotificationActionID::showInFinder}},
    };
    QList<NotificationCategory> categories;
    for (const CategoryRow& row : rows) {
        NotificationCategory category{QString::fromLatin1(row.identifier), {}};
        // Keeps the row's order: the created category gets openArchive, then showInFinder.
        for (const char* identifier : row.actions) category.actions.append(action(identifier));
        categories.append(category);
    }
    return categories;
}

}  // namespace nuvra
