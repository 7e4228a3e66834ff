#pragma once

#include <qcoro/qcorotask.h>

#include <QDBusConnection>
#include <QObject>
#include <QUrl>
#include <functional>

#include "Platform/WorkspaceServices.h"

namespace nuvra {

// The workspace services of a freedesktop session: the file manager's org.freedesktop.FileManager1
// ShowItems on the session bus, falling back to opening the items' folder; the default application
// through QDesktopServices (xdg-open or the portal, never a shell); the clipboard of the GUI application.
class DesktopWorkspace : public QObject, public WorkspaceServices {
    Q_OBJECT
public:
    // Opens a URL with the desktop's default handler; true when one took it.
    using UrlOpener = std::function<bool(const QUrl&)>;

    // Without an opener, QDesktopServices serves (and without a GUI application nothing opens).
    explicit DesktopWorkspace(QDBusConnection sessionBus = QDBusConnection::sessionBus(), UrlOpener opener = {},
                              QObject* parent = nullptr);

    // True when the file manager took the items; false when their folder was opened instead (or not even that).
    QCoro::Task<bool> reveal(QStringList paths);

    void revealInFileManager(const QStringList& paths) override;
    bool openWithDefaultApplication(const QString& path) override;
    void copyPathToClipboard(const QString& path) override;

private:
    QDBusConnection m_bus;
    UrlOpener m_opener;
};

}  // namespace nuvra
