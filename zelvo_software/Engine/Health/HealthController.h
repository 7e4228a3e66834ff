#pragma once

#include <QObject>
#include <optional>

#include "Engine/EngineState.h"
#include "Models/VaultComparisonResult.h"
#include "Models/VaultHealthReport.h"

namespace nuvra {

class ArchiveEngine;
struct HealthControllerTestPeer;

// The open vault's health and its reports: the last check's report, whether the health panel shows, and
// the latest comparison's result. The engine owns one on the GUI thread; views read it and call it.
class HealthController : public QObject {
    Q_OBJECT

    NUVRA_ENGINE_STATE(std::optional<nuvra::VaultHealthReport>, lastHealthReport, setLastHealthReport);
    NUVRA_ENGINE_STATE(bool, showVaultHealthPanel, setShowVaultHealthPanel);
    NUVRA_ENGINE_STATE(std::optional<nuvra::VaultComparisonResult>, latestComparisonResult,
                       setLatestComparisonResult);

public:
    explicit HealthController(ArchiveEngine& engine, QObject* parent = nullptr);
    ~HealthController() override;

    // What the user closes: the health panel, the comparison's result.
    void closeHealthPanel();
    void dismissComparisonResult();

private:
    // The engine's flows write this state through the private setters.
    friend class ArchiveEngine;
    friend struct HealthControllerTestPeer;

    ArchiveEngine& m_engine;
};

}  // namespace nuvra
