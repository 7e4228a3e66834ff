#include "Interruption.h"

#include <QTimer>
#include <atomic>
#include <csignal>

namespace nuvra::bench {

namespace {

constexpr int kPollMilliseconds = 10;

// Set from the signal handler, so it lives as long as the handler may run.
std::atomic<bool> g_requested{false};

extern "C" void onInterruption(int) { g_requested.store(true); }

}  // namespace

void Interruption::watch() {
    g_requested.store(false);
    std::signal(SIGINT, onInterruption);
    std::signal(SIGTERM, onInterruption);
}

bool Interruption::requested() { return g_requested.load(); }

void Interruption::cancelOnRequest(QObject* context, std::function<void()> cancel) {
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [cancel = std::move(cancel)] {
        if (requested()) cancel();
    });
    timer->start(kPollMilliseconds);
}

}  // namespace nuvra::bench
