#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "Engine/ArchiveEngine.h"
#include "Platform/ApplicationActivity.h"

namespace nuvra::testing {

// Hooks a test changes while its engines run: an engine built with `hooks()` calls whatever is set here at
// that moment, and behaves as the application does where nothing is. The Argon2id cost is read once, when
// the engine is built.
class SwitchableEngineHooks {
public:
    ArchiveEngine::Hooks hooks() const {
        ArchiveEngine::Hooks hooks;
        hooks.creation.checkpoint = [state = m_state](CreationStep step) {
            if (auto checkpoint = state->current(&State::checkpoint)) checkpoint(step);
        };
        hooks.creation.metadataAuditGate = [state = m_state](const CancellationToken& token) {
            if (auto gate = state->current(&State::metadataAuditGate)) gate(token);
        };
        hooks.creation.stagingSizeMeasure = [state = m_state](const QString& path) {
            const auto measure = state->current(&State::stagingSizeMeasure);
            return measure ? measure(path) : FileService::recursiveSize(path);
        };
        hooks.creation.argon2idParameters = m_state->current(&State::argon2idParameters);
        hooks.notifications.applicationActive = [state = m_state] {
            const auto active = state->current(&State::applicationActive);
            return active ? active() : isApplicationActive();
        };
        hooks.openVault.exportWritten = [state = m_state](const QString& folder) {
            if (auto written = state->current(&State::exportWritten)) written(folder);
        };
        hooks.health.reportWriteFaults = [state = m_state](ReportFileWriter::Step step) {
            if (auto faults = state->current(&State::reportWriteFaults)) faults(step);
        };
        return hooks;
    }

    void setCreationCheckpoint(CreationCheckpoint checkpoint) {
        m_state->set(&State::checkpoint, std::move(checkpoint));
    }
    void setMetadataAuditGate(CreationController::MetadataAuditGate gate) {
        m_state->set(&State::metadataAuditGate, std::move(gate));
    }
    void setStagingSizeMeasure(CreationController::SizeMeasure measure) {
        m_state->set(&State::stagingSizeMeasure, std::move(measure));
    }
    // Empty: every step of the report writer runs.
    void setReportWriteFaults(ReportFileWriter::FaultInjection faults) {
        m_state->set(&State::reportWriteFaults, std::move(faults));
    }
    // Whether the application counts as the active one; empty: as the desktop says.
    void setApplicationActive(std::function<bool()> active) {
        m_state->set(&State::applicationActive, std::move(active));
    }
    // Told by each export on its worker once its content is all written; empty: nothing.
    void setExportWritten(std::function<void(const QString&)> written) {
        m_state->set(&State::exportWritten, std::move(written));
    }
    // For the engines built from now on.
    void setArgon2idParameters(const Argon2idParameters& parameters) {
        m_state->set(&State::argon2idParameters, parameters);
    }

private:
    // Set on the GUI thread, read on the workers.
    struct State {
        std::mutex lock;
        CreationCheckpoint checkpoint;
        CreationController::MetadataAuditGate metadataAuditGate;
        CreationController::SizeMeasure stagingSizeMeasure;
        ReportFileWriter::FaultInjection reportWriteFaults;
        std::function<bool()> applicationActive;
        std::function<void(const QString&)> exportWritten;
        std::optional<Argon2idParameters> argon2idParameters;

        template <typename T>
        T current(T State::*member) {
            const std::lock_guard guard(lock);
            return this->*member;
        }
        template <typename T>
        void set(T State::*member, std::type_identity_t<T> value) {
            const std::lock_guard guard(lock);
            this->*member = std::move(value);
        }
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace nuvra::testing
