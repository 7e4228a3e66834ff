/*
 * Turns the one progress fraction of a health check into what a stage list can show: a fixed table
 * of stages, a percent text and a state for a given stage. The text and the state both clamp the
 * fraction first, so odd input reads the same in each.
 */
#include "Views/Main/HealthProgressStages.h"

#include <cmath>

#include "Core/Localization.h"

namespace nuvra {

const QList<HealthProgressStage>& healthProgressStages() {
    static const QList<HealthProgressStage> stages = {
        {NUVRA_TEXT("Kasa tanımlandı"), NUVRA_TEXT("Açık arşiv ve manifest eşleştirildi"), "archivebox.fill", 0.12, 0.16},
        {NUVRA_TEXT("Doğrulama alanı"), NUVRA_TEXT("Geçici, izinleri sıkılaştırılmış alan hazırlanıyor"),
         "folder.badge.gearshape", 0.16, 0.20},
        {NUVRA_TEXT("Arşiv çıkarımı"), NUVRA_TEXT("İçerik byte bazında okunuyor ve CRC kontrolünden geçiyor"),
         "tray.and.arrow.down.fill", 0.20, 0.78},
        {NUVRA_TEXT("Limit denetimi"), NUVRA_TEXT("Dosya sayısı, boyut ve klasör yapısı kontrol ediliyor"),
         "gauge.with.dots.needle.67percent", 0.78, 0.88},
        {NUVRA_TEXT("Manifest doğrulama"), NUVRA_TEXT("Yol güvenliği, boyut ve SHA-256 özetleri karşılaştırılıyor"),
         "checklist.checked", 0.88, 0.96},
        {NUVRA_TEXT("Rapor"), NUVRA_TEXT("Son sağlık özeti hazırlanıyor"), "doc.badge.gearshape", 0.96, 0.99},
        {NUVRA_TEXT("Temizlik"), NUVRA_TEXT("Geçici doğrulama alanı güvenli şekilde kaldırılıyor"), "trash.slash.fill",
         0.99, 1.00},
    };
    return stages;
}

double clampedHealthFraction(std::optional<double> progress) {
    // NaN needs its own test: it compares false with everything, so it would pass the range check
    // and come back out of std::min.
    if (!progress || std::isnan(*progress) || *progress < 0.0) return 0.0;
    return std::min(*progress, 1.0);
}

QString roundedPercentText(std::optional<double> progress) {
    // Only the text is rounded: 0.996 reads "100%" while stageState still has the last stage
    // active.
    const long percent = std::lround(clampedHealthFraction(progress) * 100.0);
    return QString::number(percent) + QLatin1Char('%');
}

HealthProgressStageState stageState(const HealthProgressStage& stage, std::optional<double> progress) {
    const double v = clampedHealthFraction(progress);
    // The finish is tested first, so a shared boundary belongs to the later stage: at 0.20 the
    // second stage is completed and the third active.
    if (v >= stage.finish) return HealthProgressStageState::completed;
    if (v >= stage.start) return HealthProgressStageState::active;
    return HealthProgressStageState::pending;
}

}  // namespace nuvra
