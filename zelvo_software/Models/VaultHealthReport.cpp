#include "Models/VaultHealthReport.h"

#include <QLocale>

#include "Core/QuantityPhrases.h"
#include "Models/RecordFields.h"

namespace nuvra {

std::optional<QString> VaultHealthReport::compressionRatioText() const {
    if (!archiveSize) return std::nullopt;
    return compressionGainText(totalSize, *archiveSize, QLocale());
}

bool operator==(const VaultHealthReport& a, const VaultHealthReport& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const VaultHealthReport& r, std::size_t seed) { return record::hashFields(r.fields(), seed); }

}  // namespace nuvra
