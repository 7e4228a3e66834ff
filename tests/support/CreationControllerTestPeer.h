#pragma once

#include <utility>

#include "Engine/Creation/CreationController.h"

namespace nuvra::testing {

// Puts the creation controller's state in place the way its flows would, for tests that start from a
// given state; the windows themselves only read it.
struct CreationControllerTestPeer {
    static void setStagingURLs(CreationController& c, const QStringList& value) { c.setStagingURLs(value); }
    static void setHiddenStagingURLs(CreationController& c, const QStringList& value) { c.setHiddenStagingURLs(value); }
    static void setSecureNotes(CreationController& c, const QString& value) { c.setSecureNotes(value); }
    static void setServiceSuggestedPackagingMode(CreationController& c, const std::optional<PackagingMode>& value) {
        c.setServiceSuggestedPackagingMode(value);
    }
    static void setLatestMetadataAuditReport(CreationController& c, const std::optional<MetadataAuditReport>& value) {
        c.setLatestMetadataAuditReport(value);
    }
    static void setStagingSizeSummary(CreationController& c, const StagingSizeSummary& value) {
        c.setStagingSizeSummary(value);
    }
    // Called on the workers at each step of a creation job (tests inject failures here); set it before
    // an operation starts.
    static void setCreationCheckpoint(CreationController& c, CreationCheckpoint checkpoint) {
        c.m_creationCheckpoint = std::move(checkpoint);
    }
    // Called on the worker before the audit reads anything (tests hold the audit here).
    static void setMetadataAuditGate(CreationController& c, CreationController::MetadataAuditGate gate) {
        c.m_metadataAuditGate = std::move(gate);
    }
    // The Argon2id cost of the vaults it makes, in place of the chosen mode's.
    static void setArgon2idParameters(CreationController& c, const Argon2idParameters& parameters) {
        c.m_argon2idParameters = parameters;
    }
    static bool isMetadataAuditRunning(const CreationController& c) { return c.m_metadataAuditTask.has_value(); }
    static bool isBackgroundVerificationRegistered(const CreationController& c, const QString& key) {
        return c.m_backgroundVerificationTasks.contains(key);
    }
    // How an item's size is measured (recursively); tests count the calls. Called off the GUI thread.
    static void setStagingSizeMeasure(CreationController& c, CreationController::SizeMeasure measure) {
        c.m_stagingSizeMeasure = std::move(measure);
    }
};

}  // namespace nuvra::testing
