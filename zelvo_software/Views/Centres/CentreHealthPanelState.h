#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "Core/ByteCountFormatter.h"
#include "Core/DateFormatter.h"
#include "Models/OperationHistoryEntry.h"
#include "Models/VaultHealthReport.h"
#include "Views/Kit/StateTint.h"
#include "Views/Centres/PerformanceChartState.h"

namespace nuvra {

// One title-over-value tile; both are looked up in the string table when shown.
struct CompactTileText {
    QString title;
    QString value;
    friend bool operator==(const CompactTileText&, const CompactTileText&) = default;
};

struct HealthChip {
    QString title;
    QString symbol;
    StateTint tint;
    friend bool operator==(const HealthChip&, const HealthChip&) = default;
};

// What the certificate preview states of a report; `headerDate` is the newest report export's time.
struct CertificatePreviewState {
    std::optional<QString> headerDate;
    QList<CompactTileText> tiles;  // "Durum", "Kapsam", "Tarih", "Not"
};
CertificatePreviewState makeCertificatePreviewState(const VaultHealthReport& report,
                                                    const QList<OperationHistoryEntry>& recentReports,
                                                    const DateFormatter& dates);

// What the engine tells the panel besides the report.
struct CentreHealthPanelInputs {
    bool isBusy = false;  // the engine's busy rule
    bool isHealthCheckRunning = false;
    bool hasActiveVaultContent = false;
};

// The live vault-health panel, derived afresh from the report the engine hands out.
struct CentreHealthPanelState {
    bool hasReport = false;  // without one only the empty-state card shows
    SymbolStyle status;      // the status colour and symbol, shared by icon, badge and the first chips
    QString badgeWord;
    QString archiveName;
    std::optional<QString> checkedAtText;
    QList<CompactTileText> sizeTiles;  // "Dosya", "İçerik", "Kasa", "Mod"
    QList<HealthChip> chips;
    CertificatePreviewState certificate;
    QString checkButtonText;
    bool isCheckEnabled = false;
    bool isCertificateEnabled = false;
    std::optional<QString> compressionRatioText;
};
SymbolStyle healthStatusStyle(VaultVerificationStatus status);
CentreHealthPanelState makeCentreHealthPanelState(const std::optional<VaultHealthReport>& report, const CentreHealthPanelInputs& inputs,
                                      const QList<OperationHistoryEntry>& recentReports, const DateFormatter& dates,
                                      const ByteCountFormatter& sizes);

inline constexpr const char* kHealthPanelEmptyMessage =
    NUVRA_TEXT("Açık kasa yok. Kasa açıldığında sağlık merkezi burada görünür.");

}  // namespace nuvra
