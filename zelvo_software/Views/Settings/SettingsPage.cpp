/*
 * Common base of the settings pages: it keeps the context and installs the margin-free column that
 * each page fetches through layout() and fills with cards.
 */
#include <QLocale>
#include <QVBoxLayout>

#include "Core/SettingsStore.h"
#include "Views/Settings/BoundSettings.h"
#include "Views/Settings/SettingsLinks.h"
#include "Views/Settings/SettingsPages.h"

namespace nuvra {

SettingsPage::SettingsPage(SettingsPageContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
}

// Call it once per page, since a second call would add a second connection and redraw twice per
// change.
void SettingsPage::followStore() {
    connect(&m_context.store, &SettingsStore::changed, this, [this] { refresh(); });
}

void SettingsPage::openWebsitePage(const QString& page) {
    // The language the application runs in is its default locale, fixed at start.
    const QString code = SettingsLinks::websiteLanguageCode(textSetting(m_context.store, BoundSetting::appLanguagePreference),
                                                            QLocale().uiLanguages());
    // An empty std::function throws when called, so without an opener the click does nothing.
    if (m_context.openURL) m_context.openURL(SettingsLinks::websiteURL(page, code));
}

}  // namespace nuvra
