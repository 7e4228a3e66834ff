/*
 * Maps each key-derivation mode to its stored text and its memory cost through one table, read by
 * index on the way out and searched by text on the way in.
 */
#include "Models/Argon2idSecurityMode.h"

namespace nuvra {

namespace {

struct ModeRow {
    Argon2idSecurityMode mode;
    const char* raw;
    quint32 memoryKiB;
};

constexpr ModeRow kModes[] = {
    {Argon2idSecurityMode::standard, "standard", 65'536},
    {Argon2idSecurityMode::high, "high", 131'072},
    {Argon2idSecurityMode::maximum, "maximum", 262'144},
};

// The enum value is the index, so the rows must keep the enumerators' order: high is 1 and gives
// 131'072 KiB, or 128 MiB.
const ModeRow& row(Argon2idSecurityMode mode) { return kModes[static_cast<int>(mode)]; }

}  // namespace

QString rawValue(Argon2idSecurityMode mode) { return QString::fromLatin1(row(mode).raw); }

std::optional<Argon2idSecurityMode> argon2idSecurityModeFromRawValue(const QString& raw) {
    for (const ModeRow& r : kModes) {
        if (raw == QLatin1StringView(r.raw)) return r.mode;
    }
    return std::nullopt;
}

quint32 memoryKiB(Argon2idSecurityMode mode) noexcept { return row(mode).memoryKiB; }

}  // namespace nuvra
