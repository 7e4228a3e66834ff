/*
 * Turns D-Bus signals about sleep, locking and screen savers into three Qt signals, and manages
 * the descriptor by which logind delays sleep. start only subscribes; the inhibitor and the
 * session are requested from onLogindOwnerChanged, whenever logind's name has an owner. The
 * descriptor moves from m_inhibitor into a SleepDelay when sleep is announced, and a new one is
 * requested on waking. The calls to logind are asynchronous, so their results arrive through the
 * event loop.
 */
#include "Platform/SystemSleepMonitor.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include "Core/Localization.h"
#include "Platform/DBusNameOwner.h"

namespace nuvra {

namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");

struct ScreenSaver {
    const char* service;
    const char* path;
};
// The interface of each is named like its service.
constexpr ScreenSaver kFreedesktopScreenSaver{"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"};
constexpr ScreenSaver kGnomeScreenSaver{"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"};

constexpr int kLoginManagerCallTimeoutMs = 5000;

}  // namespace

void SleepDelay::release() noexcept {
    // A negative descriptor means nothing is held. Setting it back to -1 after closing keeps the
    // destructor from closing a number the process may have reused.
    if (m_descriptor < 0) return;
    ::close(m_descriptor);
    m_descriptor = -1;
}

SystemSleepMonitor::SystemSleepMonitor(QDBusConnection systemBus, QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), m_systemBus(std::move(systemBus)), m_sessionBus(std::move(sessionBus)) {}

// Closes only a descriptor still held here; one already passed to a SleepDelay lives on with that
// object.
SystemSleepMonitor::~SystemSleepMonitor() { dropInhibitor(); }

void SystemSleepMonitor::start() {
    // m_logind doubles as the mark that start has run; a second run would subscribe twice.
    if (m_logind) return;
    m_logind = new DBusNameOwner(m_systemBus, kLogind, this);
    connect(m_logind, &DBusNameOwner::ownerChanged, this, &SystemSleepMonitor::onLogindOwnerChanged);
    // The empty service name accepts this signal from any sender, so the slot has to check the
    // owner itself. The screen saver and session subscriptions work the same way.
    m_systemBus.connect(QString(), kLogindPath, kManager, QStringLiteral("PrepareForSleep"), this,
                        SLOT(onPrepareForSleep(bool, QDBusMessage)));

    for (const ScreenSaver& saver : {kFreedesktopScreenSaver, kGnomeScreenSaver}) {
        const QString service = QString::fromLatin1(saver.service);
        auto* owner = new DBusNameOwner(m_sessionBus, service, this);
        (service == QLatin1String(kGnomeScreenSaver.service) ? m_gnomeScreenSaver : m_freedesktopScreenSaver) = owner;
        m_sessionBus.connect(QString(), QString::fromLatin1(saver.path), service, QStringLiteral("ActiveChanged"), this,
                             SLOT(onScreenSaverActiveChanged(bool, QDBusMessage)));
    }
}

void SystemSleepMonitor::onLogindOwnerChanged(const QString& owner) {
    // An inhibitor belongs to the logind that gave it; a new one knows nothing of it.
    dropInhibitor();
    // The old session object went with the old owner. Clearing the path also lets watchSession
    // store the new one, since it keeps a path already set.
    if (!m_sessionPath.isEmpty()) {
        m_systemBus.disconnect(QString(), m_sessionPath, kSession, QStringLiteral("Lock"), this,
                               SLOT(onSessionLock(QDBusMessage)));
        m_sessionPath.clear();
    }
    if (owner.isEmpty()) return;
    takeInhibitor();
    watchSession();
}

void SystemSleepMonitor::takeInhibitor() {
    // One descriptor at most, held or on its way; a second request would leave two to close.
    if (m_inhibitor >= 0 || m_inhibitorRequested) return;
    m_inhibitorRequested = true;
    QDBusMessage inhibit = QDBusMessage::createMethodCall(kLogind, kLogindPath, kManager, QStringLiteral("Inhibit"));
    // The arguments are what to inhibit, who asks, why, and the mode. "delay" only postpones sleep
    // up to logind's limit, where "block" would prevent it.
    inhibit << QStringLiteral("sleep") << QStringLiteral("Nuvra") << localized("Açık kasa kapatılıyor.")
            << QStringLiteral("delay");
    auto* watcher = new QDBusPendingCallWatcher(m_systemBus.asyncCall(inhibit, kLoginManagerCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        // Cleared before the error check, so that after a failed call the next wake or owner
        // change can ask again.
        m_inhibitorRequested = false;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
        if (reply.isError() || !reply.value().isValid() || m_inhibitor >= 0) return;
        // A descriptor of our own, not inherited by programs we start; the reply's copy closes with it.
        m_inhibitor = ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
    });
}

void SystemSleepMonitor::watchSession() {
    // The session this process runs in; logind resolves "auto" from the caller when the variable is unset.
    QString session = qEnvironmentVariable("XDG_SESSION_ID");
    if (session.isEmpty()) session = QStringLiteral("auto");
    QDBusMessage getSession =
        QDBusMessage::createMethodCall(kLogind, kLogindPath, kManager, QStringLiteral("GetSession"));
    getSession << session;
    auto* watcher = new QDBusPendingCallWatcher(m_systemBus.asyncCall(getSession, kLoginManagerCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *call;
        // On an error the path stays empty and isWatchingSession stays false; Lock is then not
        // heard, but sleep and the screen savers still are.
        if (reply.isError() || !m_sessionPath.isEmpty()) return;
        m_sessionPath = reply.value().path();
        m_systemBus.connect(QString(), m_sessionPath, kSession, QStringLiteral("Lock"), this,
                            SLOT(onSessionLock(QDBusMessage)));
    });
}

void SystemSleepMonitor::dropInhibitor() noexcept {
    if (m_inhibitor < 0) return;
    ::close(m_inhibitor);
    m_inhibitor = -1;
}

void SystemSleepMonitor::onPrepareForSleep(bool starting, const QDBusMessage& message) {
    if (!m_logind->isFromOwner(message)) return;
    // The inhibitor was given away when sleep was announced, so the next sleep needs a new one.
    if (!starting) {
        emit systemDidWake();
        takeInhibitor();
        return;
    }
    // The delay takes over the descriptor; with no consumer keeping it, it goes at once.
    auto delay = std::make_shared<SleepDelay>(std::exchange(m_inhibitor, -1));
    // Sent even when no inhibitor was held: the delay then carries -1 and releasing it does
    // nothing.
    emit systemWillSleep(delay);
}

void SystemSleepMonitor::onSessionLock(const QDBusMessage& message) {
    if (m_logind->isFromOwner(message) && message.path() == m_sessionPath) emit displaysDidSleep();
}

void SystemSleepMonitor::onScreenSaverActiveChanged(bool active, const QDBusMessage& message) {
    // Both screen savers share this slot. The interface name tells them apart, and the sender must
    // own the matching service.
    const DBusNameOwner* owner =
        message.interface() == QLatin1String(kGnomeScreenSaver.service) ? m_gnomeScreenSaver : m_freedesktopScreenSaver;
    // Only activation is reported. One lock may arrive both here and through onSessionLock, and
    // nothing merges them, so receivers can get displaysDidSleep more than once.
    if (active && owner->isFromOwner(message)) emit displaysDidSleep();
}

}  // namespace nuvra
