/*
 * Sets state through a table that maps a property name and its owning class to a typed setter
 * call. write() finds the row for the object it is given, and that row's function converts the
 * QVariant to the property's type before calling the setter. put() adds an exception for callers
 * that would ignore the result. A property that has no row in the table cannot be written here, so
 * a new one needs its own entry.
 */
#pragma once

#include <QObject>
#include <QVariant>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/DesktopFolderController.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Desktop/NotificationController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/OpenVault/SearchController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/Session/SessionController.h"
#include "Engine/TemporaryStorage/TemporaryStorageController.h"

namespace nuvra {

// Puts any observable state of the engine or a controller in place by its property name, through the
// owner's own setter: the properties have no writer of their own. For tests that walk the property list
// or name the state in a table of cases.
struct EngineStateTestPeer {
    // False when the object holds no state of that name or the value is not of its type.
    static bool write(QObject& owner, const char* name, const QVariant& value) {
        // The first row that fits both name and owner decides the result; if its value does not
        // convert, the search ends there with false.
        for (const Writer& writer : writers()) {
            // The names are compared as text and case-sensitively, because the caller's pointer is
            // usually not the table's literal. The inherits() check accepts the owner class and
            // classes derived from it, and it is what makes the unchecked downcast in assign()
            // valid. Dropping it would let a matching name on an unrelated object call a setter
            // through the wrong type.
            if (std::strcmp(writer.name, name) == 0 && owner.metaObject()->inherits(writer.owner))
                return writer.write(owner, value);
        }
        return false;
    }
    // The same for a harness that must not go on with a state it could not put in place.
    static void put(QObject& owner, const char* name, const QVariant& value) {
        // An unknown name, a wrong owner and an unconvertible value all end here with the same
        // message. A misspelt "progresValue", for example, throws "no engine state to write:
        // progresValue".
        if (!write(owner, name, value)) throw std::logic_error(std::string("no engine state to write: ") + name);
    }

private:
    // One row of the table. It owns nothing: the name is a string literal and the meta-object is
    // static, so both last as long as the program.
    struct Writer {
        const char* name;
        const QMetaObject* owner;
        // A plain function pointer hides the property's type, which lets rows for differently
        // typed states share one vector. It returns false without having called the setter.
        bool (*write)(QObject&, const QVariant&);
    };

    // Each getter and setter pair instantiates its own function with the common signature that
    // Writer stores. The getter is never called; only its return type is used, stripped of const
    // and reference, so a getter returning const QString& gives T = QString. The object must
    // already be known to be an Owner, because static_cast does not check it.
    template <typename Owner, auto getter, auto setter>
    static bool assign(QObject& object, const QVariant& value) {
        using T = std::remove_cvref_t<std::invoke_result_t<decltype(getter), const Owner&>>;
        // This asks whether the two types can convert, not whether this particular value does: a
        // QString holding "abc" passes for an int state and arrives as 0. An invalid QVariant() is
        // refused, so a state is cleared by passing an empty value of its own type.
        if (!value.canConvert(QMetaType::fromType<T>())) return false;
        (static_cast<Owner&>(object).*setter)(value.value<T>());
        // True means that the setter was called, not that the state differs from before.
        return true;
    }

// The single token `name` becomes both the lookup text and the getter, so the two cannot drift
// apart, and renaming a getter or setter breaks the build instead of a lookup. For searchText the
// row holds "searchText", SearchController's meta-object and assign with
// &SearchController::searchText and &SearchController::setSearchText. The setter is passed
// separately because it does not always follow from the name: argon2idSecurityMode uses
// setArgon2idSecurityModeState and previewSearchScope uses setPreviewSearchScopeState.
#define NUVRA_TEST_STATE_WRITER(Owner, name, setter) \
    Writer { #name, &Owner::staticMetaObject, &assign<Owner, &Owner::name, &Owner::setter> }

    static const std::vector<Writer>& writers() {
        // Built once, on the first call, and shared by later ones. The order of the rows does not
        // matter as long as a name appears once per owner, since a repeated pair would never be
        // reached.
        static const std::vector<Writer> table{
            NUVRA_TEST_STATE_WRITER(TemporaryStorageController, temporaryStorageUsage, setTemporaryStorageUsage),
            NUVRA_TEST_STATE_WRITER(TemporaryStorageController, isTemporaryStorageCleanupRunning,
                                    setIsTemporaryStorageCleanupRunning),
            NUVRA_TEST_STATE_WRITER(TemporaryStorageController, temporaryStorageCleanupMessage,
                                    setTemporaryStorageCleanupMessage),
            NUVRA_TEST_STATE_WRITER(TemporaryStorageController, temporaryStorageCleanupOutcome,
                                    setTemporaryStorageCleanupOutcome),
            NUVRA_TEST_STATE_WRITER(CreationController, stagingURLs, setStagingURLs),
            NUVRA_TEST_STATE_WRITER(CreationController, hiddenStagingURLs, setHiddenStagingURLs),
            NUVRA_TEST_STATE_WRITER(CreationController, compressionLevel, setCompressionLevel),
            NUVRA_TEST_STATE_WRITER(CreationController, argon2idSecurityMode, setArgon2idSecurityModeState),
            NUVRA_TEST_STATE_WRITER(CreationController, carrierImageURL, setCarrierImageURL),
            NUVRA_TEST_STATE_WRITER(CreationController, secureNotes, setSecureNotes),
            NUVRA_TEST_STATE_WRITER(CreationController, serviceSuggestedPackagingMode,
                                    setServiceSuggestedPackagingMode),
            NUVRA_TEST_STATE_WRITER(CreationController, latestMetadataAuditReport, setLatestMetadataAuditReport),
            NUVRA_TEST_STATE_WRITER(CreationController, stagingSizeSummary, setStagingSizeSummary),
            NUVRA_TEST_STATE_WRITER(DesktopFolderController, desktopFiles, setDesktopFiles),
            NUVRA_TEST_STATE_WRITER(DesktopFolderController, desktopAccessRequiresPermission,
                                    setDesktopAccessRequiresPermission),
            NUVRA_TEST_STATE_WRITER(DesktopFolderController, desktopAccessMessage, setDesktopAccessMessage),
            NUVRA_TEST_STATE_WRITER(HistoryController, recentVaults, setRecentVaults),
            NUVRA_TEST_STATE_WRITER(HistoryController, operationHistory, setOperationHistory),
            NUVRA_TEST_STATE_WRITER(NotificationController, notificationPermissionState,
                                    setNotificationPermissionState),
            NUVRA_TEST_STATE_WRITER(NotificationController, notificationServer, setNotificationServer),
            NUVRA_TEST_STATE_WRITER(HealthController, lastHealthReport, setLastHealthReport),
            NUVRA_TEST_STATE_WRITER(HealthController, showVaultHealthPanel, setShowVaultHealthPanel),
            NUVRA_TEST_STATE_WRITER(HealthController, latestComparisonResult, setLatestComparisonResult),
            NUVRA_TEST_STATE_WRITER(OpenVaultController, isPreviewMode, setIsPreviewMode),
            NUVRA_TEST_STATE_WRITER(OpenVaultController, filteredPreviewItems, setFilteredPreviewItems),
            NUVRA_TEST_STATE_WRITER(OpenVaultController, currentFolderPath, setCurrentFolderPath),
            NUVRA_TEST_STATE_WRITER(OpenVaultController, archiveTree, setArchiveTree),
            NUVRA_TEST_STATE_WRITER(OpenVaultController, loadedArchiveName, setLoadedArchiveName),
            NUVRA_TEST_STATE_WRITER(OpenVaultController, loadedSecurityHint, setLoadedSecurityHint),
            NUVRA_TEST_STATE_WRITER(OpenVaultController, archiveMetadata, setArchiveMetadata),
            NUVRA_TEST_STATE_WRITER(OpenVaultController, isArchiveEncrypted, setIsArchiveEncrypted),
            NUVRA_TEST_STATE_WRITER(OpenVaultController, archiveWarningMessage, setArchiveWarningMessage),
            NUVRA_TEST_STATE_WRITER(OpenVaultController, activeArchiveURL, setActiveArchiveURL),
            NUVRA_TEST_STATE_WRITER(OpenVaultController, detectedCompressionLevel, setDetectedCompressionLevel),
            NUVRA_TEST_STATE_WRITER(OpenVaultController, isHiddenVolumeActive, setIsHiddenVolumeActive),
            NUVRA_TEST_STATE_WRITER(SearchController, searchText, setSearchText),
            NUVRA_TEST_STATE_WRITER(SearchController, previewSearchScope, setPreviewSearchScopeState),
            NUVRA_TEST_STATE_WRITER(SearchController, contentSearchMatches, setContentSearchMatches),
            NUVRA_TEST_STATE_WRITER(SearchController, isContentSearchRunning, setIsContentSearchRunning),
            NUVRA_TEST_STATE_WRITER(SearchController, activeTextIndexSnapshot, setActiveTextIndexSnapshot),
            NUVRA_TEST_STATE_WRITER(SearchController, isTextIndexBuilding, setIsTextIndexBuilding),
            NUVRA_TEST_STATE_WRITER(OperationController, statusMessage, setStatusMessage),
            NUVRA_TEST_STATE_WRITER(OperationController, isProcessing, setIsProcessing),
            NUVRA_TEST_STATE_WRITER(OperationController, runningOperationKind, setRunningOperationKind),
            NUVRA_TEST_STATE_WRITER(OperationController, isCancelling, setIsCancelling),
            NUVRA_TEST_STATE_WRITER(OperationController, progressValue, setProgressValue),
            NUVRA_TEST_STATE_WRITER(OperationController, progressDetail, setProgressDetail),
            NUVRA_TEST_STATE_WRITER(OperationController, sideNote, setSideNote),
            NUVRA_TEST_STATE_WRITER(OperationController, appAlert, setAppAlert),
            NUVRA_TEST_STATE_WRITER(OperationController, lastOperationSummary, setLastOperationSummary),
            NUVRA_TEST_STATE_WRITER(OperationController, recentPerformanceMetrics, setRecentPerformanceMetrics),
            NUVRA_TEST_STATE_WRITER(RecoveryController, recoveryJobs, setRecoveryJobs),
            NUVRA_TEST_STATE_WRITER(RecoveryController, recoveryArtifacts, setRecoveryArtifacts),
            NUVRA_TEST_STATE_WRITER(RecoveryController, isRecoveryQueueRunning, setIsRecoveryQueueRunning),
            NUVRA_TEST_STATE_WRITER(RecoveryController, activeRecoveryJobID, setActiveRecoveryJobID),
            NUVRA_TEST_STATE_WRITER(RecoveryController, pendingComparisonPassword, setPendingComparisonPassword),
            NUVRA_TEST_STATE_WRITER(SessionController, isLockedByInactivity, setIsLockedByInactivity),
            NUVRA_TEST_STATE_WRITER(SessionController, pendingOpenURL, setPendingOpenURL),
            NUVRA_TEST_STATE_WRITER(SessionController, pendingOpenKeyfile, setPendingOpenKeyfile),
        };
        return table;
    }
#undef NUVRA_TEST_STATE_WRITER
};

}  // namespace nuvra
