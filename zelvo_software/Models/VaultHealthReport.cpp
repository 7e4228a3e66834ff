#include "Models/VaultHealthReport.h"

#include <QLocale>
#include <cmath>

#include "Core/Localization.h"
#include "Models/RecordFields.h"

namespace nuvra {

std::optional<QString> VaultHealthReport::compressionRatioText() const {
    if (!archiveSize || totalSize < 1) return std::nullopt;
    const double gain = 1.0 - double(*archiveSize) / double(totalSize);
    // std::round rounds halves away from zero.
    const auto percent = qint64(std::round(std::fabs(gain) * 100.0));
    const char* format = gain >= 0 ? NUVRA_TEXT("%d%% kazanç") : NUVRA_TEXT("%d%% büyüdü");
    return localizedFormat(format, QLocale().toString(percent));
}

bool operator==(const VaultHealthReport& a, const VaultHealthReport& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const VaultHealthReport& r, std::size_t seed) { return record::hashFields(r.fields(), seed); }

}  // namespace nuvra
