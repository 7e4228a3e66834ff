#pragma once

#include <QCoroTask>
#include <QList>

#include "Models/OperationPerformanceMetric.h"
#include "Views/Centres/PerformanceFilter.h"
#include "Views/Kit/CentreFrame.h"
#include "Views/Kit/ViewServices.h"

class QButtonGroup;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace nuvra {

class CreationController;
class HealthController;
class HistoryController;
class OpenVaultController;
class OperationController;
class OperationRunner;
class CardListView;
class PerformanceRecordListModel;

// The performance centre: the figures of recent operations by kind, the open vault's live health with
// the health check and its certificate, the charts, the recent health checks and the records, which
// are rows of one list view (PerformanceRecordListModel, PerformanceRecordDelegate). The sidebar
// presents it as a sheet (presentSheet), built afresh each time.
class PerformanceCenterView : public CentreFrame {
    Q_OBJECT
public:
    // The controllers the centre reads and drives, reached under the engine's names for them.
    struct Controllers {
        HistoryController& historyController;
        OperationController& operationController;
        CreationController& creationController;
        HealthController& healthController;
        OpenVaultController& openVaultController;
        const OperationRunner& operationRunner;
        HistoryController& history() const { return historyController; }
        OperationController& operations() const { return operationController; }
        CreationController& creation() const { return creationController; }
        HealthController& health() const { return healthController; }
        OpenVaultController& openVault() const { return openVaultController; }
        const OperationRunner& runner() const { return operationRunner; }
    };
    PerformanceCenterView(Controllers engine, const ViewServices& services, QWidget* parent = nullptr);

    void setSelectedFilter(PerformanceMetricFilter filter);
    // Asks for a location; a confirmed one has the engine write the certificate.
    QCoro::Task<> saveVerificationCertificate();
    void clearPerformanceMetrics();
    // A record card's context menu: "Yolu Kopyala" when the record has a path, else no entry.
    QMenu* makeMetricContextMenu(const OperationPerformanceMetric& metric);

private:
    void refresh();
    QWidget* makeRecordsSection();

    Controllers m_engine;
    ViewServices m_services;
    PerformanceMetricFilter m_filter = PerformanceMetricFilter::all;
    QButtonGroup* m_filterButtons = nullptr;
    QLabel* m_countValue = nullptr;
    QLabel* m_averageValue = nullptr;
    QLabel* m_verifiedValue = nullptr;
    QLabel* m_slowestValue = nullptr;
    QVBoxLayout* m_sections = nullptr;  // the sections rebuilt on each change
    QVBoxLayout* m_recordHeader = nullptr;
    CardListView* m_recordList = nullptr;
    PerformanceRecordListModel* m_recordModel = nullptr;
    QPushButton* m_clearButton = nullptr;
    QList<OperationPerformanceMetric> m_shownRecords;
};

}  // namespace nuvra
