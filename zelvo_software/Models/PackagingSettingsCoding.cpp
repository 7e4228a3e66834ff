/*
 * Turns the packaging settings into members of a job's JSON object and back. Both functions work
 * on a writer or reader the caller owns, so a payload can put its own members around these. The
 * two kept URLs are only written here; read returns the settings alone and leaves them to the
 * caller.
 */
#include "Models/PackagingSettingsCoding.h"

namespace nuvra::packagingcoding {

void write(json::ObjectWriter& writer, const PackagingSettings& settings,
           const std::optional<RecoveryScopedURL>& keyfileURL, const std::optional<RecoveryScopedURL>& carrierImageURL) {
    writer.field("hint", settings.hint)
        .field("compression", settings.compression)
        .optional("keyfileURL", keyfileURL)
        .optional("carrierImageURL", carrierImageURL)
        .field("stripMetadata", settings.stripMetadata)
        .field("aggressiveMetadataProtection", settings.aggressiveMetadataProtection)
        .field("requiresBiometricUnlock", settings.requiresBiometricUnlock)
        .optional("expirationDate", settings.expirationDate);
}

PackagingSettings read(const json::ObjectReader& reader) {
    // Values fill PackagingSettings by position, so they follow its declaration order. Swapping
    // two of the three booleans would still compile.
    return {reader.required<QString>("hint"),
            reader.required<CompressionLevel>("compression"),
            reader.required<bool>("stripMetadata"),
            reader.required<bool>("aggressiveMetadataProtection"),
            reader.required<bool>("requiresBiometricUnlock"),
            reader.optional<Date>("expirationDate")};
}

}  // namespace nuvra::packagingcoding
