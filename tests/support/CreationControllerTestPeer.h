#pragma once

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
    static bool isMetadataAuditRunning(const CreationController& c) { return c.m_metadataAuditTask.has_value(); }
    static bool isBackgroundVerificationRegistered(const CreationController& c, const QString& key) {
        return c.m_backgroundVerificationTasks.contains(key);
    }
};

}  // namespace nuvra::testing
