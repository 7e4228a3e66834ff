#pragma once

// The vault health card: badge, status, detail, progress or check chips, four figures and the check,
// certificate and hide buttons. The main window shows it in the workspace while a vault is open and the
// engine's `showVaultHealthPanel` is on; "Sertifika" emits promptHealthReportExport().

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

namespace nuvra {

class CardFrame;
class HealthController;
class OpenVaultController;
class OperationController;
class OperationRunner;
class Pill;
class SymbolTile;
struct HealthPanelInputs;

class VaultHealthStatusPanel : public QWidget {
    Q_OBJECT
public:
    VaultHealthStatusPanel(HealthController& health, OperationController& operations, const OperationRunner& runner,
                           OpenVaultController& openVault, QWidget* parent = nullptr);
    static HealthPanelInputs inputsOf(const HealthController& health, const OperationController& operations,
                                      const OperationRunner& runner, const OpenVaultController& openVault);

    // Compact: without the check chips and the figures, where the window is short and the list needs the
    // height; a running check's progress still shows.
    bool isCompact() const { return m_compact; }
    void setCompact(bool compact);
    // How much lower the card is when compact than when whole.
    int heightSavedWhenCompact() const;

signals:
    void promptHealthReportExport();

private:
    void refresh();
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
    QVBoxLayout* m_extras;  // the chips and the figures
    QList<QLabel*> m_metricLabels;
    QPushButton* m_check;
    QPushButton* m_certificate;
    QPushButton* m_close;
    bool m_compact = false;
    bool m_hasFigures = false;
};

}  // namespace nuvra
