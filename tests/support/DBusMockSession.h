#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

// A private D-Bus bus of a test's own (a dbus-daemon that ends with the test) and python3-dbusmock
// services on it. Every wait is bounded, so a missing tool fails the test instead of hanging it.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();

    bool isRunning() const { return !m_address.isEmpty(); }
    const QString& address() const { return m_address; }

    // A new connection of its own (a distinct sender on the bus); closed with the bus.
    QDBusConnection connect(const QString& name);

    // Stops and resumes the bus daemon (SIGSTOP, SIGCONT): a bus too busy to answer for a while.
    void pause();
    void resume();

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

class DBusMock {
public:
    // Runs `python3 -m dbusmock --session <arguments>` on `bus` and waits until `serviceName` is owned.
    DBusMock(PrivateBus& bus, const QString& serviceName, const QStringList& arguments);
    ~DBusMock();

    bool isRunning() const { return m_running; }

    // A call on the mock's control interface (org.freedesktop.DBus.Mock) of `path`.
    QDBusMessage control(const QString& path, const QString& method, const QVariantList& arguments = {});
    // EmitSignal on `path` from the mock, that is from the service's owner.
    bool emitSignal(const QString& path, const QString& interface, const QString& name, const QString& signature,
                    const QVariantList& arguments);
    // The arguments of every call of `method` on `path`, oldest first.
    QList<QVariantList> calls(const QString& path, const QString& method);

    QDBusConnection& connection() { return m_connection; }

private:
    QProcess m_process;
    QDBusConnection m_connection;
    QString m_serviceName;
    bool m_running = false;
};

// The mock's command-line arguments for one template, with JSON parameters when given.
QStringList dbusMockTemplate(const QString& name, const QString& parameters = {});
