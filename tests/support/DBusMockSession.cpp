/*
 * Starts a dbus-daemon and python3-dbusmock as child processes and talks to the mock over
 * connections to that daemon's address. The bus must outlive the mocks built on it, since its
 * destructor closes their connections and kills the daemon. Start-up failures do not throw; they
 * show as isRunning() returning false.
 */
#include "support/DBusMockSession.h"

#include <signal.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QTest>
#include <QUuid>

namespace {

constexpr int kStartTimeoutMs = 20000;

QVariant plain(const QVariant& value) {
    // Unwraps repeatedly, so a variant inside a variant holding 5 comes back as plain 5.
    if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    return value;
}

}  // namespace

PrivateBus::PrivateBus() {
    m_daemon.setProgram(QStringLiteral("dbus-daemon"));
    // Without forking, the daemon stays the direct child, so its process ID is the one that the
    // signals and the final kill must reach. Its address goes to standard output, where it is read
    // below.
    m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                           QStringLiteral("--print-address=1")});
    m_daemon.start();
    if (!m_daemon.waitForStarted(kStartTimeoutMs)) return;
    // Waits for a whole line, because a single read could return only part of the address.
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!m_daemon.canReadLine() && !deadline.hasExpired()) m_daemon.waitForReadyRead(100);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    for (const QString& name : std::as_const(m_connections)) QDBusConnection::disconnectFromBus(name);
    // SIGKILL also ends a daemon that is still paused, whereas SIGTERM would stay pending until it
    // resumed.
    m_daemon.kill();
    m_daemon.waitForFinished(5000);
}

void PrivateBus::pause() {
    // The process ID is 0 when no daemon runs, and kill() with 0 would signal the test's own
    // process group.
    if (m_daemon.processId() > 0) ::kill(pid_t(m_daemon.processId()), SIGSTOP);
}

void PrivateBus::resume() {
    if (m_daemon.processId() > 0) ::kill(pid_t(m_daemon.processId()), SIGCONT);
}

QDBusConnection PrivateBus::connect(const QString& name) {
    // Qt returns the existing connection when a name is reused, so the random suffix is what makes
    // each call a separate sender.
    const QString unique = name + QUuid::createUuid().toString(QUuid::Id128);
    m_connections.append(unique);
    return QDBusConnection::connectToBus(m_address, unique);
}

DBusMock::DBusMock(PrivateBus& bus, const QString& serviceName, const QStringList& arguments)
    : m_connection(bus.connect(QStringLiteral("mock-control"))), m_serviceName(serviceName) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The Debian package serves the system interpreter, not any other python3 first in PATH.
    m_process.start(
        QStringLiteral("/usr/bin/python3"),
        QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session")} + arguments);
    if (!m_process.waitForStarted(kStartTimeoutMs)) return;
    // A started process is not yet a usable service, so this also waits for the name to be owned,
    // processing events between checks.
    m_running = QTest::qWaitFor(
        [&] {
            return m_process.state() == QProcess::Running &&
                   m_connection.interface()->isServiceRegistered(m_serviceName).value();
        },
        kStartTimeoutMs);
}

DBusMock::~DBusMock() {
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QDBusMessage DBusMock::control(const QString& path, const QString& method, const QVariantList& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(m_serviceName, path, QStringLiteral("org.freedesktop.DBus.Mock"), method);
    message.setArguments(arguments);
    // A timeout or a D-Bus error comes back as an error message, so callers check the reply's
    // type.
    return m_connection.call(message, QDBus::Block, 10000);
}

bool DBusMock::emitSignal(const QString& path, const QString& interface, const QString& name, const QString& signature,
                          const QVariantList& arguments) {
    return control(path, QStringLiteral("EmitSignal"), {interface, name, signature, arguments}).type() ==
           QDBusMessage::ReplyMessage;
}

QList<QVariantList> DBusMock::calls(const QString& path, const QString& method) {
    const QDBusMessage reply = control(path, QStringLiteral("GetMethodCalls"), {method});
    QList<QVariantList> result;
    // A failed query gives an empty list, the same result as a method that was not called.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return result;
    // The const matters: it selects QDBusArgument's reading overloads of beginArray and
    // beginStructure instead of the writing ones.
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        qulonglong timestamp = 0;
        QVariantList arguments;
        list.beginStructure();
        list >> timestamp >> arguments;
        list.endStructure();
        // The timestamp is read only to advance past it; the arguments are unwrapped so that tests
        // can compare them with ordinary values.
        for (QVariant& argument : arguments) argument = plain(argument);
        result.append(arguments);
    }
    list.endArray();
    return result;
}

QStringList dbusMockTemplate(const QString& name, const QString& parameters) {
    QStringList arguments{QStringLiteral("-t"), name};
    if (!parameters.isEmpty()) arguments << QStringLiteral("-p") << parameters;
    return arguments;
}
