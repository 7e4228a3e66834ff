#pragma once

#include <QHashFunctions>
#include <QString>
#include <array>
#include <optional>

namespace nuvra {

// Key-derivation strength of new vaults; an engine setting stored by its raw value.
enum class Argon2idSecurityMode { standard, high, maximum };

inline constexpr std::array<Argon2idSecurityMode, 3> allArgon2idSecurityModes{
    Argon2idSecurityMode::standard, Argon2idSecurityMode::high, Argon2idSecurityMode::maximum};

// "standard", "high", "maximum".
QString rawValue(Argon2idSecurityMode mode);
// Exact match of a raw value; any other text gives no mode.
std::optional<Argon2idSecurityMode> argon2idSecurityModeFromRawValue(const QString& raw);
// Argon2id memory of new vaults: 64, 128 or 256 MiB.
quint32 memoryKiB(Argon2idSecurityMode mode) noexcept;

inline size_t qHash(Argon2idSecurityMode mode, size_t seed = 0) noexcept {
    return ::qHash(QStringView(rawValue(mode)), seed);
}

}  // namespace nuvra
