#pragma once

#include <QFuture>
#include <future>
#include <utility>

#include "Core/CancellationToken.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra::testing {

// Holds a serial worker busy until released (or until the gate goes out of scope), so a job queued behind it
// starts only then.
class WorkerGate {
public:
    explicit WorkerGate(ArchiveBackgroundWorker& worker) {
        std::shared_future<void> opened = m_open.get_future().share();
        m_held = worker.run(CancellationToken(), [opened] { opened.wait(); });
    }
    ~WorkerGate() { release(); }
    WorkerGate(const WorkerGate&) = delete;
    WorkerGate& operator=(const WorkerGate&) = delete;

    void release() {
        if (std::exchange(m_released, true)) return;
        m_open.set_value();
        m_held.waitForFinished();
    }

private:
    std::promise<void> m_open;
    QFuture<void> m_held;
    bool m_released = false;
};

}  // namespace nuvra::testing
