#include "App/TrayPresence.h"

#include <QTimer>

#include "Platform/DBusNameOwner.h"

namespace nuvra {

TrayPresence::TrayPresence(QDBusConnection bus, std::function<bool()> platformHasTray, QObject* parent)
    : QObject(parent),
      m_watcher(new DBusNameOwner(std::move(bus), QStringLiteral("org.kde.StatusNotifierWatcher"), this)),
      m_platformHasTray(std::move(platformHasTray)),
      m_platformCheck(new QTimer(this)),
      m_platformTrayAtStart(m_platformHasTray()),
      m_available(m_platformTrayAtStart) {
    connect(m_watcher, &DBusNameOwner::ownerChanged, this, &TrayPresence::followWatcher);
    // An XEmbed tray's host says nothing on the bus when it stops: only the platform knows.
    m_platformCheck->setInterval(platformCheckIntervalMs);
    m_platformCheck->setTimerType(Qt::CoarseTimer);
    connect(m_platformCheck, &QTimer::timeout, this, &TrayPresence::refresh);
    m_platformCheck->start();
}

void TrayPresence::refresh() {
    if (m_followsWatcher) return;
    settle(m_platformHasTray());
}

void TrayPresence::followWatcher() {
    // The platform picks its kind of tray once, at start: the watcher's where one was there. A watcher that
    // comes later changes nothing.
    const bool first = !m_watcherResolved;
    m_watcherResolved = true;
    if (first && m_platformTrayAtStart && m_watcher->hasOwner()) {
        m_followsWatcher = true;
        m_platformCheck->stop();
    }
    if (m_followsWatcher) settle(m_watcher->hasOwner());
}

void TrayPresence::settle(bool available) {
    if (available == m_available) return;
    m_available = available;
    emit availabilityChanged(available);
}

}  // namespace nuvra
