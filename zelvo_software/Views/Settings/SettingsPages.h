#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>

#include "Views/Settings/SettingsEngineParts.h"

namespace nuvra {

class CardFrame;
class NoticeBox;
class SettingsStore;
class SettingsTelemetrySource;
class SettingsUpdateSource;

// What every page of the settings window is built with.
struct SettingsPageContext {
    SettingsEngineParts engine;
    SettingsStore& store;
    SettingsUpdateSource* updater = nullptr;
    SettingsTelemetrySource* telemetry = nullptr;
    std::function<void(const QUrl&)> openURL;
    // The interface page's "Uygulamayı Kapat", after any confirmation.
    std::function<void()> quit;
};

// A page follows the store and the engine live: refresh() redraws it from their current state.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(SettingsPageContext context, QWidget* parent = nullptr);

    virtual void refresh() = 0;

protected:
    // Redraws on every change of the store.
    void followStore();
    // Opens a page of the maker's web site in the language the links follow.
    void openWebsitePage(const QString& page);
    SettingsPageContext m_context;
};

SettingsPage* makeSecuritySettingsPage(SettingsPageContext context);
SettingsPage* makeArchiveSettingsPage(SettingsPageContext context);
SettingsPage* makeInterfaceSettingsPage(SettingsPageContext context);
SettingsPage* makeUpdatesSettingsPage(SettingsPageContext context);
SettingsPage* makePrivacySettingsPage(SettingsPageContext context);
SettingsPage* makeSupportSettingsPage(SettingsPageContext context);

}  // namespace nuvra
