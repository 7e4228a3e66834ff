#pragma once

#include "Core/Date.h"
#include "Core/Localization.h"

namespace nuvra {

// The rule every way of making a vault applies to its expiry date.
struct VaultExpiry {
    // A date not after the moment of sealing would make a vault nobody can ever open.
    static bool isInPast(Date expiry, Date now) { return expiry <= now; }

    static constexpr const char* refusalTitle = NUVRA_TEXT("İmha Tarihi Geçmiş");
    static constexpr const char* refusalMessage =
        NUVRA_TEXT("Seçilen imha tarihi geçmişte kaldı; bu kasa hiç açılamazdı. İleri bir tarih seçin.");
};

}  // namespace nuvra
