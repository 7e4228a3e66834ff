/*
 * Merges the monitor's system-sleep and display-sleep signals into the single sleeping signal, and
 * holds the system's delay until the receivers have run.
 */
#include "Engine/Desktop/SystemSleepSource.h"

#include "Platform/SystemSleepMonitor.h"

namespace nuvra {

SystemSleepSource::SystemSleepSource(QDBusConnection systemBus, QDBusConnection sessionBus, QObject* parent)
    : SleepSource(parent),
      m_monitor(std::make_unique<SystemSleepMonitor>(std::move(systemBus), std::move(sessionBus))) {
    connect(m_monitor.get(), &SystemSleepMonitor::systemWillSleep, this, [this](std::shared_ptr<SleepDelay> delay) {
        // Receivers run here, synchronously: closing the vault removes its files before this returns.
        emit sleeping();
        // Must follow the emit: once the delay is released, the system is free to suspend.
        delay->release();
    });
    connect(m_monitor.get(), &SystemSleepMonitor::displaysDidSleep, this, &SleepSource::sleeping);
}

SystemSleepSource::~SystemSleepSource() = default;

void SystemSleepSource::start() { m_monitor->start(); }

}  // namespace nuvra
