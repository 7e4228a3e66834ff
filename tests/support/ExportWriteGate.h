#pragma once

#include <QString>
#include <atomic>
#include <future>
#include <memory>
#include <utility>

#include "support/SwitchableEngineHooks.h"

namespace nuvra::testing {

// Holds every export of the engines built with `hooks` at the moment its content is all written while the gate
// stands, until released, so that a test can close the vault while an export is under way. A held export keeps
// its own share of the wait, so a gate that goes before the job ends only lets it through.
class ExportWriteGate {
public:
    explicit ExportWriteGate(SwitchableEngineHooks& hooks) : m_hooks(hooks), m_state(std::make_shared<State>()) {
        m_hooks.setExportWritten([state = m_state](const QString&) {
            state->reached.store(true);
            state->opened.wait();
        });
    }
    ~ExportWriteGate() {
        release();
        m_hooks.setExportWritten({});
    }
    ExportWriteGate(const ExportWriteGate&) = delete;
    ExportWriteGate& operator=(const ExportWriteGate&) = delete;

    bool reached() const { return m_state->reached.load(); }
    void release() {
        if (!std::exchange(m_released, true)) m_state->open.set_value();
    }

private:
    struct State {
        std::promise<void> open;
        std::shared_future<void> opened = open.get_future().share();
        std::atomic<bool> reached{false};
    };
    SwitchableEngineHooks& m_hooks;
    std::shared_ptr<State> m_state;
    bool m_released = false;
};

}  // namespace nuvra::testing
