#pragma once

#include <QString>

#include "Core/EnumTraits.h"
#include "Core/Localization.h"

namespace nuvra {

// The outcome of a vault verification. The raw value is also the word that reports and panels show.
enum class VaultVerificationStatus { notRun, verified, failed };

template <>
struct RawValues<VaultVerificationStatus> {
    static constexpr std::array<std::pair<VaultVerificationStatus, const char*>, 3> table{{
        {VaultVerificationStatus::notRun, NUVRA_TEXT("Yapılmadı")},
        {VaultVerificationStatus::verified, NUVRA_TEXT("Doğrulandı")},
        {VaultVerificationStatus::failed, NUVRA_TEXT("Başarısız")},
    }};
};

inline QString displayName(VaultVerificationStatus status) { return localized(rawValue(status).toUtf8().constData()); }

}  // namespace nuvra
