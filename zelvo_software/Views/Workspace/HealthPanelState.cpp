#include "Views/Workspace/HealthPanelState.h"

#include <cmath>

#include "Core/ByteCountFormatter.h"
#include "Core/DateFormatter.h"
#include "Core/Localization.h"

namespace nuvra {

bool isHealthCheckRunning(const HealthPanelInputs& in) {
    return in.isBusy && in.runningOperationKind == ForegroundOperationKind::healthCheck;
}

std::vector<std::pair<QString, QString>> healthCheckChips() {
    return {{localized(NUVRA_TEXT("Manifest")), QStringLiteral("list.bullet.rectangle")},
            {localized(NUVRA_TEXT("Hash")), QStringLiteral("number")},
            {localized(NUVRA_TEXT("Limitler")), QStringLiteral("gauge.with.dots.needle.67percent")},
            {localized(NUVRA_TEXT("Yol Güvenliği")), QStringLiteral("point.topleft.down.curvedto.point.bottomright.up")}};
}

HealthPanelState makeHealthPanelState(const HealthPanelInputs& in) {
    HealthPanelState s;
    const bool running = isHealthCheckRunning(in);
    const auto& report = in.report;
    if (running) {
        s.mode = HealthPanelMode::running;
        s.tint = StateTint::blue;
        s.symbol = QStringLiteral("waveform.path.ecg");
        s.title = localized(NUVRA_TEXT("Canlı sağlık denetimi"));
    } else if (!report || report->verificationStatus == VaultVerificationStatus::notRun) {
        s.mode = report ? HealthPanelMode::notRun : HealthPanelMode::noReport;
        s.tint = StateTint::orange;
        s.symbol = QStringLiteral("shield.lefthalf.filled");
        s.title = localized(NUVRA_TEXT("Tam sağlık kontrolü bekliyor"));
    } else if (report->verificationStatus == VaultVerificationStatus::verified) {
        s.mode = HealthPanelMode::verified;
        s.tint = StateTint::green;
        s.symbol = QStringLiteral("checkmark.shield.fill");
        s.title = localized(NUVRA_TEXT("Kasa sağlıklı"));
    } else {
        s.mode = HealthPanelMode::failed;
        s.tint = StateTint::red;
        s.symbol = QStringLiteral("xmark.shield.fill");
        s.title = localized(NUVRA_TEXT("Kontrol başarısız"));
    }

    if (running)
        s.detail = in.progressDetail && !in.progressDetail->isEmpty()
                       ? *in.progressDetail
                       : localized(NUVRA_TEXT("Kasa bütünlüğü doğrulanıyor"));
    else if (!report)
        s.detail = localized(NUVRA_TEXT("Açık kasa için sağlık özeti hazırlanıyor."));
    else if (!report->checkedAt)
        s.detail = localized(NUVRA_TEXT("Bu oturumda henüz tam sağlık kontrolü çalıştırılmadı."));
    else
        s.detail = localizedFormat(NUVRA_TEXT("Son kontrol: %@"), sharedDateFormatter().string(*report->checkedAt));

    if (running && in.progressValue) {
        s.progress = in.progressValue;
        s.progressLine = localizedFormat(NUVRA_TEXT("%d%% tamamlandı"), qint64(std::round(*in.progressValue * 100.0)));
    }
    const bool verified = report && report->verificationStatus == VaultVerificationStatus::verified;
    s.chipTint = verified ? StateTint::green : StateTint::secondary;

    if (report) {
        s.metrics = {
            {localized(NUVRA_TEXT("Dosya")), QString::number(report->fileCount)},
            {localized(NUVRA_TEXT("İçerik")), sharedByteCountFormatter().string(report->totalSize)},
            {localized(NUVRA_TEXT("Kasa")), report->archiveSize ? sharedByteCountFormatter().string(*report->archiveSize)
                                                                : QStringLiteral("--")},
            {localized(NUVRA_TEXT("Mod")), localized(report->compression.toUtf8().constData())},
        };
    }
    s.checkButtonTitle = running ? localized(NUVRA_TEXT("Sürüyor")) : localized(NUVRA_TEXT("Kontrol Et"));
    s.checkEnabled = !in.isBusy && in.hasActiveVaultContent;
    s.certificateEnabled = !in.isBusy && verified;
    s.closeEnabled = !running;
    return s;
}

}  // namespace nuvra
