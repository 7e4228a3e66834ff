#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "Engine/EngineState.h"

namespace nuvra {

class DesktopFolderMonitor;
class SettingsStore;

// The user's real Desktop in the sidebar: the kept grant (a bookmark), the listing, the watch and the
// messages that say what is missing. The engine owns one on the GUI thread and shows its state under
// its own property names; the sidebar and the settings window call it directly.
class DesktopFolderController : public QObject {
    Q_OBJECT

    NUVRA_ENGINE_STATE(QStringList, desktopFiles, setDesktopFiles);
    NUVRA_ENGINE_STATE(bool, desktopAccessRequiresPermission, setDesktopAccessRequiresPermission);
    NUVRA_ENGINE_STATE(std::optional<QString>, desktopAccessMessage, setDesktopAccessMessage);

public:
    // How a refusal reaches the user: an alert (Turkish keys), or a failure with its error.
    struct Reporting {
        std::function<void(const QString& title, const QString& message)> alert;
        std::function<void(const QString& title, const QString& context, const std::exception_ptr& error)> failure;
    };
    // `showDesktopFiles` reads the setting that turns the section on, at each call.
    DesktopFolderController(SettingsStore& defaults, std::function<bool()> showDesktopFiles, Reporting reporting,
                            QObject* parent = nullptr);
    ~DesktopFolderController() override;

    void refreshDesktopAccessIfEnabled();
    void refreshDesktopFiles();
    bool resolveDesktopBookmark();
    void startDesktopMonitor();
    void stopDesktopAccess(bool clearingBookmark);
    // A change of the watched folder, after the monitor's coalescing.
    void scheduleDesktopRefresh();
    // Asks for the Desktop through the window's folder panel and keeps the grant; a panel that ends with
    // nothing (cancelled, or closed by the window's lock) grants nothing.
    QCoro::Task<> requestDesktopAccess();
    // Asks the user for a folder (start folder, prompt, message); nothing when cancelled. The window sets it.
    using FolderPicker = std::function<QCoro::Task<std::optional<QString>>(const QString& start, const QString& prompt,
                                                                           const QString& message)>;
    void setDesktopFolderPicker(FolderPicker picker) { m_folderPicker = std::move(picker); }
    bool isWatchingDesktop() const;

private:
    void setDesktopAccessState(bool requiresPermission, const std::optional<QString>& message);

    SettingsStore& m_defaults;
    std::function<bool()> m_showDesktopFiles;
    Reporting m_reporting;
    std::unique_ptr<DesktopFolderMonitor> m_monitor;
    std::optional<QString> m_activeDirectoryURL;
    FolderPicker m_folderPicker;
};

}  // namespace nuvra
