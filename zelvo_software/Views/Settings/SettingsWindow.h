#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>
#include <map>

#include "Views/Settings/EngineSettingsOperations.h"
#include "Views/Settings/SettingsCategory.h"
#include "Views/Settings/SettingsEngineParts.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace nuvra {

class SettingsChangeHandlers;
class SettingsPage;
class SettingsStore;
class SettingsTelemetrySource;
class SettingsUpdateSource;
class SymbolLabel;
class SymbolTile;

// The settings window: a fixed column of the six categories beside a scrolling detail area with the
// selected category's header and page. Every control writes its setting at once; the window follows the
// store, the engine and the two controllers live. A top-level window of its own, opened by the
// application (menu "Ayarlar..."); it opens on the security page, at its top, each time it comes on screen.
// Escape and the desktop's close keys (Ctrl+W) close it.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    using URLOpener = std::function<void(const QUrl&)>;

    // `updater` and `telemetry` may be absent (their pages then show nothing of them). Links open through
    // `openURL` (the desktop's default browser when empty).
    SettingsWindow(SettingsEngineParts engine, SettingsStore& store, SettingsUpdateSource* updater,
                   SettingsTelemetrySource* telemetry, URLOpener openURL = {}, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    SettingsCategory selectedCategory() const { return m_selected; }
    void selectCategory(SettingsCategory category);
    SettingsPage* currentPage() const { return m_page; }

signals:
    // "Uygulamayı Kapat", confirmed where work was running: the application should quit.
    void quitRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeCategoryColumn();
    void restyleCategoryRows();

    SettingsEngineParts m_engine;
    SettingsStore& m_store;
    SettingsUpdateSource* m_updater;
    SettingsTelemetrySource* m_telemetry;
    URLOpener m_openURL;
    EngineSettingsOperations m_operations;
    SettingsChangeHandlers* m_handlers;
    SettingsCategory m_selected = SettingsCategory::security;
    std::map<SettingsCategory, QPushButton*> m_rows;
    SymbolTile* m_headerSymbol = nullptr;
    QLabel* m_headerTitle = nullptr;
    QLabel* m_headerSubtitle = nullptr;
    QVBoxLayout* m_detail = nullptr;
    QScrollArea* m_scroll = nullptr;
    SettingsPage* m_page = nullptr;
};

}  // namespace nuvra
