/*
 * Keeps the fixed texts and symbols of the settings categories in one table and answers the
 * lookups from it. Going from a category to its data indexes the table directly, while going from
 * a raw word to a category searches it. Titles and subtitles are stored as keys and translated on
 * each call, so no translated text is cached here.
 */
#include "Views/Settings/SettingsCategory.h"

#include "Core/Localization.h"

namespace nuvra {

namespace {

// The pointers refer to string literals, which live as long as the program, so rows can be
// constant and copied freely.
struct CategoryRow {
    SettingsCategory category;
    const char* raw;
    const char* title;
    const char* subtitle;
    const char* symbol;
};

// Rows must stand in the order of the enum, because row() uses the enum value as the index:
// updates has the value 3 and so must be the fourth row.
constexpr std::array<CategoryRow, 6> kCategories{{
    {SettingsCategory::security, "security", NUVRA_TEXT("Güvenlik"),
     NUVRA_TEXT("Kilit, kimlik doğrulama ve yerel kayıtlar"), "lock.shield.fill"},
    {SettingsCategory::archive, "archive", NUVRA_TEXT("Kasa"), NUVRA_TEXT("Kasa oluşturma, doğrulama ve önizleme"),
     "archivebox.fill"},
    {SettingsCategory::interface, "interface", NUVRA_TEXT("Arayüz"), NUVRA_TEXT("Dil, görünüm ve bildirim tercihleri"),
     "paintbrush.fill"},
    {SettingsCategory::updates, "updates", NUVRA_TEXT("Güncellemeler"),
     NUVRA_TEXT("Sürüm durumu ve güncelleme denetimi"), "arrow.triangle.2.circlepath"},
    {SettingsCategory::privacy, "privacy", NUVRA_TEXT("Gizlilik"), NUVRA_TEXT("Kullanım verileri ve paylaşım tercihleri"),
     "hand.raised.fill"},
    {SettingsCategory::support, "support", NUVRA_TEXT("Yardım"), NUVRA_TEXT("Başlangıç rehberi ve bakım araçları"),
     "questionmark.circle.fill"},
}};

// The index is not checked, so the category must be one of the six enumerators.
const CategoryRow& row(SettingsCategory category) { return kCategories[std::size_t(category)]; }

}  // namespace

QString rawValue(SettingsCategory category) { return QString::fromLatin1(row(category).raw); }

std::optional<SettingsCategory> settingsCategoryFromRawValue(const QString& raw) {
    // The match is exact and case-sensitive: "archive" is found, "Archive" gives no category.
    for (const CategoryRow& entry : kCategories)
        if (raw == QLatin1String(entry.raw)) return entry.category;
    return std::nullopt;
}

const char* titleKey(SettingsCategory category) { return row(category).title; }
QString title(SettingsCategory category) { return localized(row(category).title); }
QString subtitle(SettingsCategory category) { return localized(row(category).subtitle); }
QString symbolName(SettingsCategory category) { return QString::fromLatin1(row(category).symbol); }
QString objectName(SettingsCategory category) { return QStringLiteral("settings.category.") + rawValue(category); }

}  // namespace nuvra
