#pragma once

#include <atomic>
#include <future>
#include <utility>

#include "support/ExportOutputTestPeer.h"

namespace nuvra::testing {

// Holds every export at the moment its content is all written, until released, so that a test can close
// the vault while an export is under way.
class ExportWriteGate {
public:
    ExportWriteGate() : m_opened(m_open.get_future().share()) {
        s_current = this;
        ExportOutputTestPeer::setWrittenHook(&ExportWriteGate::hold);
    }
    ~ExportWriteGate() {
        release();
        ExportOutputTestPeer::setWrittenHook(nullptr);
        s_current = nullptr;
    }
    bool reached() const { return m_reached.load(); }
    void release() {
        if (!std::exchange(m_released, true)) m_open.set_value();
    }

private:
    static void hold(const QString&) {
        s_current->m_reached.store(true);
        s_current->m_opened.wait();
    }

    static inline ExportWriteGate* s_current = nullptr;
    std::promise<void> m_open;
    std::shared_future<void> m_opened;
    std::atomic<bool> m_reached{false};
    bool m_released = false;
};

}  // namespace nuvra::testing
