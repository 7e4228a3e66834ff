/*
 * Names the kinds of recovery job and ties each to the text that stands for it in stored records
 * and in hashes.
 */
#pragma once

#include "Core/EnumTraits.h"

namespace nuvra {

// The operation a recovery job replays.
enum class RecoveryJobKind { packaging, extraction, healthCheck, opening, comparison, reportExport };

// A new kind needs a row here and a larger array size.
template <>
struct RawValues<RecoveryJobKind> {
    static constexpr std::array<std::pair<RecoveryJobKind, const char*>, 6> table{{
        {RecoveryJobKind::packaging, "packaging"},
        {RecoveryJobKind::extraction, "extraction"},
        {RecoveryJobKind::healthCheck, "healthCheck"},
        {RecoveryJobKind::opening, "opening"},
        {RecoveryJobKind::comparison, "comparison"},
        {RecoveryJobKind::reportExport, "reportExport"},
    }};
};

}  // namespace nuvra
