#pragma once

#include <QObject>

namespace nuvra {

// Where the engine learns that the system or the displays go to sleep. The desktop's sources (logind's
// PrepareForSleep, the screen saver's ActiveChanged) implement it; tests drive their own.
class SleepSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~SleepSource() override = default;

signals:
    // The system is about to sleep, or the displays went to sleep.
    void sleeping();
};

}  // namespace nuvra
