#pragma once

#include <QString>
#include <optional>

#include "Models/SettingsEnums.h"

namespace nuvra::bench {

// The value of --metadata-protection: the setting's own words ("Kapalı", "Dengeli", "Maksimum") or
// disabled, standard, aggressive; none for anything else.
std::optional<MetadataProtectionMode> metadataModeFromArgument(const QString& text);

}  // namespace nuvra::bench
