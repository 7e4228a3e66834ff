#pragma once

// The main window's sidebar column (the main window gives it width 190 to 260, ideally 220): the
// sections the display switches and the engine's lists call for, above a footer with "Ayarlar" and
// "Bilgi". It presents the about sheet itself; the settings window and the three centres belong to
// the main window, which it asks through its signals.

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "Views/Sidebar/RecoveryJobRetry.h"
#include "Views/Sidebar/SidebarControllers.h"
#include "Views/Sidebar/SidebarSections.h"

class QLabel;
class QScrollArea;
class QTimer;

namespace nuvra {

class AboutSheetView;
class RefreshCoalescer;
class SettingsStore;
class SidebarDesktopSection;
class SidebarHistorySection;
class SidebarNavigatorSection;
class SidebarPerformanceSection;
class SidebarRecentSection;
class SidebarRecoverySection;

class SidebarView : public QWidget {
    Q_OBJECT
public:
    // The application's filled version text, asked each time the about sheet is built.
    using VersionText = std::function<QString()>;

    SidebarView(const SidebarControllers& controllers, SettingsStore& settings, VersionText versionText,
                QWidget* parent = nullptr);
    ~SidebarView() override;

    // The sections shown now, in order.
    QList<SidebarSection> visibleSections() const { return m_visible; }
    // The about sheet while it is up.
    AboutSheetView* aboutSheet() const;
    SidebarNavigatorSection& navigator() { return *m_navigator; }
    // "İlk işi çalıştır" goes through this; the engine's runner by default.
    void setRecoveryJobRetry(RecoveryJobRetry retry);

public slots:
    void showAboutSheet();

signals:
    void settingsRequested();
    void historyCenterRequested();
    void performanceCenterRequested();
    void recoveryCenterRequested();
    // A folder row (or the root row: none) moved the browser.
    void folderChosen(const std::optional<QString>& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* addSection(SidebarSection section, QWidget* content, QLayout* into, int stretch = 0);
    QWidget* makeFooter();
    void scheduleRefresh();
    void refresh();
    void settingChanged(const QString& key);

    SidebarControllers m_controllers;
    SettingsStore& m_settings;
    VersionText m_versionText;
    SidebarPerformanceSection* m_performance;
    SidebarNavigatorSection* m_navigator;
    SidebarRecentSection* m_recents;
    SidebarHistorySection* m_history;
    SidebarRecoverySection* m_recovery;
    SidebarDesktopSection* m_desktop;
    QScrollArea* m_list;
    QMap<SidebarSection, QWidget*> m_sections;
    QList<SidebarSection> m_visible;
    RefreshCoalescer* m_refresh;
    QTimer* m_clock;
    QPointer<AboutSheetView> m_about;
};

}  // namespace nuvra
