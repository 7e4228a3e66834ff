#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>

class QDBusMessage;

namespace nuvra {

class DBusNameOwner;

// Holds back the system's sleep while it lives: logind waits (up to its own limit) until the last copy
// is dropped. A consumer keeps it until the open vault's working files are gone, then lets it go.
class SleepDelay {
public:
    explicit SleepDelay(int inhibitorDescriptor) noexcept : m_descriptor(inhibitorDescriptor) {}
    ~SleepDelay() { release(); }
    SleepDelay(const SleepDelay&) = delete;
    SleepDelay& operator=(const SleepDelay&) = delete;

    // Lets the system sleep now; later calls do nothing.
    void release() noexcept;

private:
    int m_descriptor;
};

// The system's and the displays' sleep, from the session's services:
// - logind's PrepareForSleep(true) on the system bus, met while a "delay" inhibitor is held, which passes
//   to the consumer as a SleepDelay and is taken again on PrepareForSleep(false);
// - ActiveChanged(true) of org.freedesktop.ScreenSaver or org.gnome.ScreenSaver on the session bus, and
//   logind's Lock of this session: the displays went dark or the session locked.
// Each signal counts only when it comes from the current owner of its service's name.
class SystemSleepMonitor : public QObject {
    Q_OBJECT
public:
    explicit SystemSleepMonitor(QDBusConnection systemBus = QDBusConnection::systemBus(),
                                QDBusConnection sessionBus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~SystemSleepMonitor() override;

    // Subscribes and takes the inhibitor; call once.
    void start();

    bool holdsInhibitor() const noexcept { return m_inhibitor >= 0; }
    // True once this session's object is known, so that its Lock is heard.
    bool isWatchingSession() const noexcept { return !m_sessionPath.isEmpty(); }

signals:
    // The system goes to sleep once every copy of `delay` is dropped (or logind stops waiting).
    void systemWillSleep(std::shared_ptr<nuvra::SleepDelay> delay);
    void displaysDidSleep();
    void systemDidWake();

private slots:
    void onPrepareForSleep(bool starting, const QDBusMessage& message);
    void onSessionLock(const QDBusMessage& message);
    void onScreenSaverActiveChanged(bool active, const QDBusMessage& message);

private:
    void onLogindOwnerChanged(const QString& owner);
    void takeInhibitor();
    void watchSession();
    void dropInhibitor() noexcept;

    QDBusConnection m_systemBus;
    QDBusConnection m_sessionBus;
    DBusNameOwner* m_logind = nullptr;
    DBusNameOwner* m_freedesktopScreenSaver = nullptr;
    DBusNameOwner* m_gnomeScreenSaver = nullptr;
    int m_inhibitor = -1;
    bool m_inhibitorRequested = false;
    QString m_sessionPath;
};

}  // namespace nuvra

Q_DECLARE_METATYPE(std::shared_ptr<nuvra::SleepDelay>)
