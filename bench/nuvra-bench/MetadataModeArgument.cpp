/*
 * Turns an argument's text into a mode, trying the enum's raw values first and then three English
 * words, which are compared case-sensitively: "standard" matches, "Standard" doesn't.
 */
#include "MetadataModeArgument.h"

#include "Core/EnumTraits.h"

namespace nuvra::bench {

std::optional<MetadataProtectionMode> metadataModeFromArgument(const QString& text) {
    if (auto mode = enumFromRawValue<MetadataProtectionMode>(text)) return mode;
    if (text == QLatin1String("disabled")) return MetadataProtectionMode::disabled;
    if (text == QLatin1String("standard")) return MetadataProtectionMode::standard;
    if (text == QLatin1String("aggressive")) return MetadataProtectionMode::aggressive;
    return std::nullopt;
}

}  // namespace nuvra::bench
