#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "Engine/EngineState.h"
#include "Models/Argon2idSecurityMode.h"
#include "Models/MetadataAuditReport.h"
#include "Models/SettingsEnums.h"
#include "Models/StagingSizeSummary.h"

namespace nuvra {

class ArchiveEngine;
namespace testing {
struct CreationControllerTestPeer;
}

// Making new vaults: what is staged, the settings the next vault gets, the sizes of the staged items,
// the metadata audit before packing, and the packaging flows with their background verification. The
// engine owns one on the GUI thread; the windows read its state and call its operations.
class CreationController : public QObject {
    Q_OBJECT

    NUVRA_ENGINE_STATE(QStringList, stagingURLs, setStagingURLs);
    NUVRA_ENGINE_STATE(QStringList, hiddenStagingURLs, setHiddenStagingURLs);
    NUVRA_ENGINE_STATE(nuvra::CompressionLevel, compressionLevel, setCompressionLevel);
    NUVRA_ENGINE_STATE(nuvra::Argon2idSecurityMode, argon2idSecurityMode, setArgon2idSecurityModeState);
    NUVRA_ENGINE_STATE(std::optional<QString>, selectedKeyfile, setSelectedKeyfile);
    NUVRA_ENGINE_STATE(std::optional<QString>, carrierImageURL, setCarrierImageURL);
    NUVRA_ENGINE_STATE(QString, secureNotes, setSecureNotes);
    // The packaging sheet opens in this mode next (none: the wizard decides).
    NUVRA_ENGINE_STATE(std::optional<nuvra::PackagingMode>, serviceSuggestedPackagingMode,
                       setServiceSuggestedPackagingMode);
    NUVRA_ENGINE_STATE(std::optional<nuvra::MetadataAuditReport>, latestMetadataAuditReport,
                       setLatestMetadataAuditReport);
    NUVRA_ENGINE_STATE(nuvra::StagingSizeSummary, stagingSizeSummary, setStagingSizeSummary);

public:
    explicit CreationController(ArchiveEngine& engine, QObject* parent = nullptr);
    ~CreationController() override;

private:
    friend class ArchiveEngine;
    friend struct testing::CreationControllerTestPeer;

    ArchiveEngine& m_engine;
};

}  // namespace nuvra
