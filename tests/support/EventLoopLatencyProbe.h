#pragma once

// Measures how long the thread's event loop stalls: a timer asks to be woken every few milliseconds and
// records how late each wake-up comes. The longest lateness is the longest time the loop could not react
// (a click, a repaint) while the measured work ran.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace nuvra::test {

class EventLoopLatencyProbe final : public QObject {
public:
    static constexpr int intervalMs = 5;

    explicit EventLoopLatencyProbe(QObject* parent = nullptr) : QObject(parent) {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }

    // Starts a fresh measurement.
    void start() {
        m_longestNs = 0;
        m_ticks = 0;
        m_clock.start();
        m_lastTickNs = 0;
        m_timer.start();
    }
    // Ends it, counting the time since the last wake-up as a stall too (work that never let it fire).
    void stop() {
        if (!m_timer.isActive()) return;
        tick();
        m_timer.stop();
    }

    double longestStallMs() const { return double(m_longestNs) / 1e6; }
    int ticks() const { return m_ticks; }

private:
    void tick() {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 late = now - m_lastTickNs - qint64(intervalMs) * 1'000'000;
        m_longestNs = std::max(m_longestNs, late);
        m_lastTickNs = now;
        ++m_ticks;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTickNs = 0;
    qint64 m_longestNs = 0;
    int m_ticks = 0;
};

}  // namespace nuvra::test
