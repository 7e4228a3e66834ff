#include "App/TrayPresence.h"

#include "Platform/DBusNameOwner.h"

namespace nuvra {

TrayPresence::TrayPresence(QDBusConnection bus, bool platformTrayAtStart, QObject* parent)
    : QObject(parent),
      m_watcher(new DBusNameOwner(std::move(bus), QStringLiteral("org.kde.StatusNotifierWatcher"), this)),
      m_platformTrayAtStart(platformTrayAtStart),
      m_available(platformTrayAtStart) {
    connect(m_watcher, &DBusNameOwner::ownerChanged, this, &TrayPresence::followWatcher);
}

void TrayPresence::followWatcher() {
    // Without a tray at start the platform made no icon of its own for the watcher: one appearing later
    // changes nothing.
    if (m_platformTrayAtStart && m_watcher->hasOwner()) m_followsWatcher = true;
    const bool available = m_followsWatcher ? m_watcher->hasOwner() : m_platformTrayAtStart;
    if (available == m_available) return;
    m_available = available;
    emit availabilityChanged(available);
}

}  // namespace nuvra
