#pragma once

#include <QString>
#include <atomic>
#include <future>
#include <memory>
#include <utility>

#include "Engine/OpenVault/OpenVaultController.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra::testing {

// Holds every export the open vault's controller starts while the gate stands at the moment its content is all
// written, until released, so that a test can close the vault while an export is under way. Each export's job
// holds its own copy of the wait, so a gate that goes before the job ends only lets it through.
class ExportWriteGate {
public:
    explicit ExportWriteGate(OpenVaultController& openVault)
        : m_openVault(openVault), m_state(std::make_shared<State>()) {
        OpenVaultControllerTestPeer::setExportWritten(m_openVault, [state = m_state](const QString&) {
            state->reached.store(true);
            state->opened.wait();
        });
    }
    ~ExportWriteGate() {
        release();
        OpenVaultControllerTestPeer::setExportWritten(m_openVault, {});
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
    OpenVaultController& m_openVault;
    std::shared_ptr<State> m_state;
    bool m_released = false;
};

}  // namespace nuvra::testing
