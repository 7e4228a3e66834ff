#pragma once

#include <QDBusConnection>
#include <QObject>

namespace nuvra {

class DBusNameOwner;

// Whether the desktop has a tray for the application's icon, followed while it runs. A StatusNotifier tray
// is the session's org.kde.StatusNotifierWatcher, owned by the panel that hosts it: it goes when the panel
// stops and comes back with it. A tray the platform offered at start without that watcher (an XEmbed
// tray) is taken as it was.
class TrayPresence : public QObject {
    Q_OBJECT
public:
    TrayPresence(QDBusConnection bus, bool platformTrayAtStart, QObject* parent = nullptr);

    bool isAvailable() const { return m_available; }

signals:
    void availabilityChanged(bool available);

private:
    void followWatcher();

    DBusNameOwner* m_watcher;
    bool m_platformTrayAtStart;
    // Set once the watcher was seen with a platform tray: the platform's tray is then the watcher's.
    bool m_followsWatcher = false;
    bool m_available;
};

}  // namespace nuvra
