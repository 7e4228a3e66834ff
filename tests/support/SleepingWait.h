#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

namespace nuvra::test {

// The benchmarks' wait: sleeps in the event loop between checks, as an application's GUI thread does.
// (processEvents with a time limit ignores WaitForMoreEvents and returns at once: the loop kept the thread
// busy, and under load the scheduler held the busy thread back for whole time slices, which a latency probe
// counted as stalls.)
inline bool sleepingWaitFor(const std::function<bool()>& done, int timeoutMs = 600'000) {
    QTimer wake;
    wake.start(5);
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace nuvra::test
