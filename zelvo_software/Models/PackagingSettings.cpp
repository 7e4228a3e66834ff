/*
 * Compares and hashes packaging settings through one shared field list, so that both cover the
 * same members.
 */
#include "Models/PackagingSettings.h"

#include <tuple>

#include "Models/RecordFields.h"

namespace nuvra {

namespace {
// The tuple holds references into s, so it must not outlive the settings. A new field has to be
// added here to count.
auto packagingSettingsFields(const PackagingSettings& s) {
    return std::tie(s.hint, s.compression, s.stripMetadata, s.aggressiveMetadataProtection, s.requiresBiometricUnlock,
                    s.expirationDate);
}
}  // namespace

bool operator==(const PackagingSettings& a, const PackagingSettings& b) {
    return record::sameFields(packagingSettingsFields(a), packagingSettingsFields(b));
}

std::size_t qHash(const PackagingSettings& settings, std::size_t seed) {
    return record::hashFields(packagingSettingsFields(settings), seed);
}

}  // namespace nuvra
