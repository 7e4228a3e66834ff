#pragma once

// The vault health card: badge, status, detail, progress or check chips, four figures and the check,
// certificate and hide buttons. The main window shows it in the workspace while a vault is open and the
// engine's `showVaultHealthPanel` is on; "Sertifika" emits promptHealthReportExport().

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QGridLayout;

namespace nuvra {

class CardFrame;
class HealthController;
class OpenVaultController;
class OperationController;
class OperationRunner;
class Pill;
class ShrinkingLabel;
class SymbolTile;
struct HealthPanelInputs;

class VaultHealthStatusPanel : public QWidget {
    Q_OBJECT
public:
    VaultHealthStatusPanel(HealthController& health, OperationController& operations, const OperationRunner& runner,
                           OpenVaultController& openVault, QWidget* parent = nullptr);
    static HealthPanelInputs inputsOf(const HealthController& health, const OperationController& operations,
                                      const OperationRunner& runner, const OpenVaultController& openVault);

signals:
    void promptHealthReportExport();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    // The figures beside the chips where one line holds both, else under them.
    void placeFigures();
    HealthController& m_health;
    OperationController& m_operations;
    const OperationRunner& m_runner;
    OpenVaultController& m_openVault;
    CardFrame* m_card;
    SymbolTile* m_badge;
    QLabel* m_status;
    QLabel* m_detail;
    QProgressBar* m_bar;
    QLabel* m_percent;
    QWidget* m_chips;
    QList<Pill*> m_chipLabels;
    QWidget* m_metrics;
    QGridLayout* m_extras;  // the chips and the figures
    QList<QLabel*> m_figureTitles;
    QList<ShrinkingLabel*> m_figureValues;
    QPushButton* m_check;
    QPushButton* m_certificate;
    QPushButton* m_close;
    bool m_figuresBeside = false;
};

}  // namespace nuvra
