#pragma once

#include <QCoroTask>

#include "Models/VaultComparisonResult.h"
#include "Views/Kit/CentreFrame.h"
#include "Views/Kit/ViewServices.h"

class QPushButton;

namespace nuvra {

class HealthController;
class OperationController;
class OperationRunner;

// The sheet of one comparison: headline, four counts, the added, removed and changed entries (20 per
// section at most) and "Raporu Kaydet", which asks for a location and has the engine write the report.
// The main window presents it (presentSheet) for the engine's latest comparison result.
class VaultComparisonResultView : public CentreFrame {
    Q_OBJECT
public:
    // The controllers the sheet reads and drives, reached under the engine's names for them.
    struct Controllers {
        OperationController& operationController;
        HealthController& healthController;
        const OperationRunner& operationRunner;
        OperationController& operations() const { return operationController; }
        HealthController& health() const { return healthController; }
        const OperationRunner& runner() const { return operationRunner; }
    };
    VaultComparisonResultView(Controllers engine, VaultComparisonResult result, const ViewServices& services,
                              QWidget* parent = nullptr);

    // Asks for a location; a confirmed one starts the engine's report operation. The sheet stays open.
    QCoro::Task<> saveReport();

private:
    void refreshSaveButton();

    Controllers m_engine;
    VaultComparisonResult m_result;
    ViewServices m_services;
    QPushButton* m_saveButton = nullptr;
};

}  // namespace nuvra
