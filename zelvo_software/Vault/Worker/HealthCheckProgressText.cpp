/*
 * Maps an archive verification's byte counts onto its slice of the health check's progress.
 */
#include "Vault/Worker/HealthCheckProgressText.h"

#include <algorithm>
#include <cmath>

#include "Core/Localization.h"

namespace nuvra {

void HealthCheckProgressText::report(quint64 done, quint64 total, int& lastPercent, const StageReporter& reporter) {
    const double fraction = total == 0 ? 1.0 : std::clamp(double(done) / double(total), 0.0, 1.0);
    const int percent = int(std::lround(100.0 * fraction));
    if (percent == lastPercent) return;
    lastPercent = percent;
    // Half done shows 50 % and reports 0.22 + 0.7 * 0.5 = 0.57 overall.
    if (reporter) reporter(localizedFormat("Doğrulanıyor %d%%", percent), progressStart + progressSpan * fraction);
}

}  // namespace nuvra
