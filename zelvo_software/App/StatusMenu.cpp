/*
 * Builds the tray menu once and afterwards only shows, hides or enables its actions. The
 * constructor creates the entries in display order, wires the commands to the controllers and ends
 * with a first refresh. From then on, signals from the open vault, the updater and the session all
 * lead to that same refresh, which works out the whole state again from the controllers. The menu
 * therefore holds no state of its own that could drift from theirs.
 */
#include "App/StatusMenu.h"

#include <QStyle>

#include "App/AppUpdateController.h"
#include "App/AppVersion.h"
#include "App/ShieldIcon.h"
#include "Core/Localization.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Session/SessionController.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {

namespace {

// A line that shows something but does nothing.
QAction* addLine(QMenu* menu, const QString& name, const QString& text, const QIcon& icon = {}) {
    QAction* action = menu->addAction(icon, plainControlText(text));
    action->setObjectName(name);
    action->setEnabled(false);
    return action;
}

}  // namespace

StatusMenu::StatusMenu(OpenVaultController& openVault, SessionController& session, AppUpdateController& updater,
                       QWidget* parent)
    : QMenu(parent), m_openVault(openVault), m_session(session), m_updater(updater) {
    setObjectName(QStringLiteral("statusMenu"));
    QAction* heading = addLine(this, QStringLiteral("statusHeading"), localized("Nuvra"), shieldIcon());
    // QAction::font returns a copy, so the changed font has to be set back.
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    addSeparator();
    m_archiveOpen = addLine(this, QStringLiteral("statusArchiveOpen"), localized("Arşiv Açık"),
                            SymbolMap::icon(QStringLiteral("lock.open.fill"), kitColor(ColorRole::green)));
    m_lockVault = addAction(localized("Kasayı Kilitle"));
    m_lockVault->setObjectName(QStringLiteral("statusLockVault"));
    // With the session as context, the connection ends when the session is destroyed.
    connect(m_lockVault, &QAction::triggered, &m_session, [this] { m_session.lockVault(); });
    m_ready = addLine(this, QStringLiteral("statusReady"), localized("Hazır"),
                      style()->standardIcon(QStyle::SP_DialogApplyButton));
    addSeparator();
    m_checkForUpdates = addAction(localized("Güncellemeleri Denetle..."));
    m_checkForUpdates->setObjectName(QStringLiteral("statusCheckForUpdates"));
    connect(m_checkForUpdates, &QAction::triggered, &m_updater, [this] { m_updater.checkForUpdates(); });
    // Shown as built, without a lookup.
    addLine(this, QStringLiteral("statusVersion"), AppVersion::installedFullVersionString());
    QAction* quit = addAction(localized("Çıkış Yap"));
    quit->setObjectName(QStringLiteral("statusQuit"));
    // The menu does not quit by itself; it passes the request on to whoever listens.
    connect(quit, &QAction::triggered, this, &StatusMenu::quitRequested);

    connect(&m_openVault, &OpenVaultController::isPreviewModeChanged, this, &StatusMenu::refresh);
    connect(&m_updater, &AppUpdateController::changed, this, &StatusMenu::refresh);
    connect(&m_session, &SessionController::isLockedByInactivityChanged, this, &StatusMenu::refresh);
    // No signal has reported the present state yet, and all the actions that refresh touches exist
    // by now.
    refresh();
}

void StatusMenu::refresh() {
    // With a vault open, the archive line and the lock command show and the ready line hides; with
    // none open, it is the reverse.
    const bool open = m_openVault.isPreviewMode();
    m_archiveOpen->setVisible(open);
    m_lockVault->setVisible(open);
    m_ready->setVisible(!open);
    // Under the lock's cover only its way out (the lock command, which closes the vault) and quitting.
    m_checkForUpdates->setEnabled(m_updater.canCheckForUpdates() && !m_session.isLockedByInactivity());
}

}  // namespace nuvra
