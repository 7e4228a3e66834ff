#pragma once

// The vault health card: badge, status, detail, progress or check chips, four figures and the check,
// certificate and hide buttons. The main window shows it in the workspace while a vault is open and the
// engine's `showVaultHealthPanel` is on; "Sertifika" emits promptHealthReportExport().

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QHBoxLayout;

namespace nuvra {

class ArchiveEngine;
class CardFrame;
class Pill;
class SymbolTile;
struct HealthPanelInputs;

class VaultHealthStatusPanel : public QWidget {
    Q_OBJECT
public:
    explicit VaultHealthStatusPanel(ArchiveEngine& engine, QWidget* parent = nullptr);
    static HealthPanelInputs inputsOf(const ArchiveEngine& engine);

signals:
    void promptHealthReportExport();

private:
    void refresh();
    ArchiveEngine& m_engine;
    CardFrame* m_card;
    SymbolTile* m_badge;
    QLabel* m_status;
    QLabel* m_detail;
    QProgressBar* m_bar;
    QLabel* m_percent;
    QWidget* m_chips;
    QList<Pill*> m_chipLabels;
    QWidget* m_metrics;
    QList<QLabel*> m_metricLabels;
    QPushButton* m_check;
    QPushButton* m_certificate;
    QPushButton* m_close;
};

}  // namespace nuvra
