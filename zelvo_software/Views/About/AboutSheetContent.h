#pragma once

#include <QList>
#include <QString>

#include "Models/SystemColor.h"

namespace nuvra {

// The about sheet's fixed tables. Titles are string-table keys; identifiers are formed from the
// untranslated titles, so they stay the same in every language.

struct AboutInfoRow {
    const char* title;
    QString identifier;
    QString value;  // a string-table key where it is fixed text; shown unchanged when it has no entry
};

struct AboutFeatureTile {
    QString symbol;
    SystemColor tint;
    const char* title;
    QString identifier;
};

struct AboutPanel {
    const char* title;
    QString symbol;
    QString identifier;
};

// Identifier rules of the sheet's builders: a given identifier wins; else prefix + untranslated title.
QString aboutPanelIdentifier(const char* title, const QString& given = {});
QString aboutRowIdentifier(const char* title, const QString& given = {});
QString aboutFeatureIdentifier(const char* title, const QString& given = {});

// The four panels, top to bottom.
QList<AboutPanel> aboutPanels();
// The application-information rows; `versionText` is the application's filled version text.
QList<AboutInfoRow> aboutApplicationRows(const QString& versionText);
QList<AboutFeatureTile> aboutFeatureTiles();
// The four limit rows, their values rendered for the current locale.
QList<AboutInfoRow> aboutLimitRows();

// "v" followed by the container format version in decimal.
QString aboutFormatVersionText();

inline constexpr const char* kAboutLimitsNote = "Bu sınırlar kararlılık ve güvenlik için uygulanır.";
inline constexpr const char* kAboutPrivacyNote =
    "Nuvra, güncelleme denetimlerinde kasa içeriği, parola veya dosya adı göndermez.";

}  // namespace nuvra
