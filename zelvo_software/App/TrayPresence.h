#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>

class QTimer;

namespace nuvra {

class DBusNameOwner;

// Whether the desktop has a tray for the application's icon, followed while it runs. A StatusNotifier tray
// is the session's org.kde.StatusNotifierWatcher, owned by the panel that hosts it: it goes when the panel
// stops and comes back with it. Any other tray the platform offers (an XEmbed tray, the X selection that a
// tray host owns) is the platform's answer, asked again every little while and whenever it matters.
class TrayPresence : public QObject {
    Q_OBJECT
public:
    static constexpr int platformCheckIntervalMs = 2000;

    TrayPresence(QDBusConnection bus, std::function<bool()> platformHasTray, QObject* parent = nullptr);

    bool isAvailable() const { return m_available; }
    // Asks again at once, as the window closes: the tray may have gone since the last look.
    void refresh();

signals:
    void availabilityChanged(bool available);

private:
    void followWatcher();
    void settle(bool available);

    DBusNameOwner* m_watcher;
    std::function<bool()> m_platformHasTray;
    QTimer* m_platformCheck;
    bool m_platformTrayAtStart;
    bool m_watcherResolved = false;
    // Set when the watcher was there, with a platform tray, at start: the platform's tray is then the
    // watcher's for the whole run.
    bool m_followsWatcher = false;
    bool m_available;
};

}  // namespace nuvra
