#pragma once

#include <QDBusConnection>
#include <memory>

#include "Engine/Desktop/SleepSource.h"

namespace nuvra {

class SystemSleepMonitor;

// The desktop's sleep as the engine hears it: logind's PrepareForSleep(true), the screen savers'
// ActiveChanged(true) and the session's Lock all say `sleeping`. The system's sleep waits on logind's
// delay inhibitor until every receiver of `sleeping` has returned, so a vault closed there has its
// working files removed before the machine goes down; the inhibitor is taken again on waking.
class SystemSleepSource : public SleepSource {
    Q_OBJECT

public:
    explicit SystemSleepSource(QDBusConnection systemBus = QDBusConnection::systemBus(),
                               QDBusConnection sessionBus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~SystemSleepSource() override;

    // Subscribes and takes the inhibitor; call once.
    void start();
    const SystemSleepMonitor& monitor() const { return *m_monitor; }

private:
    std::unique_ptr<SystemSleepMonitor> m_monitor;
};

}  // namespace nuvra
