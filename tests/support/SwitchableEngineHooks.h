#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "Engine/ArchiveEngine.h"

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
