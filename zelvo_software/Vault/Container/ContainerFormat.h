#pragma once

// The vault container's format constants, each named once.
//
// Container layout (all integers unsigned little-endian, offsets from the header start):
//   0 "NVAR" | 4 version 11 | 5 flags (bit 0 = encrypted) | 6 compression index + 1 | 7 salt[32]
//   | 39 memoryKiB u32 | 43 iterations u32 | 47 parallelism u32 | 51 mainDataLength u64
//   | 59 hidden descriptor[84] | 143 hint length u16 (<= 2048) | 145 hint UTF-8 | 145+n catalog length u32
// then mainDataLength bytes of records (u32 L | nonce 12 | ciphertext L-28 | tag 16), the catalog box,
// and a 64-byte HMAC-SHA-512 over header, records and catalog box. An optional hidden container
// of the same format follows; only the descriptor, sealed under the hidden password, points at it.

#include <QtGlobal>
#include <optional>
#include <string_view>

#include "Models/Argon2idParameters.h"
#include "Models/SettingsEnums.h"
#include "Vault/Crypto/SealedBox.h"

namespace nuvra::ContainerFormat {

inline constexpr std::string_view magicHeader{"NVAR", 4};
inline constexpr quint8 formatVersion = 11;
inline constexpr quint8 encryptedFlag = 1;
constexpr bool isSupportedFormatVersion(quint8 version) noexcept { return version == formatVersion; }

inline constexpr qsizetype saltLength = 32;
inline constexpr qsizetype maximumHintLength = 2'048;
inline constexpr qsizetype unencryptedHeaderLength = 7;
inline constexpr qsizetype encryptedHeaderBaseLength = 149;  // plus the hint length
inline constexpr qsizetype macLength = 64;
inline constexpr Argon2idParameters defaultArgon2idParameters{};  // 65,536 KiB, 3 passes, 2 lanes

// Hidden descriptor: an AES-GCM box of "NVHDESC1", offset u64, length u64 and 32 random bytes.
inline constexpr qsizetype hiddenDescriptorLength = 84;
inline constexpr std::string_view hiddenDescriptorMagic{"NVHDESC1", 8};
inline constexpr qsizetype hiddenDescriptorRandomLength = 32;
// A hidden descriptor length below this cannot hold a container.
inline constexpr quint64 minimumHiddenContainerLength = 65;

// Largest record box (L) a reader accepts; a writer's piece must stay 28 bytes below it.
inline constexpr quint32 maximumRecordBoxLength = 33'554'432;
inline constexpr qsizetype maximumRecordPieceLength = maximumRecordBoxLength - SealedBox::overhead;
// Largest catalog box that readers accept. Writers bound the catalog JSON 28 bytes lower, so every
// catalog that is written is also accepted.
inline constexpr quint32 maximumCatalogBoxLength = 16'777'216;
inline constexpr qsizetype maximumCatalogJSONLength = maximumCatalogBoxLength - SealedBox::overhead;

// Header byte 6 for a compression level, and back (nothing outside 1...3).
constexpr quint8 compressionByte(CompressionLevel level) noexcept {
    switch (level) {
        case CompressionLevel::fast:
            return 1;
        case CompressionLevel::normal:
            return 2;
        case CompressionLevel::max:
            return 3;
    }
    return 2;
}

constexpr std::optional<CompressionLevel> compressionFromByte(quint8 byte) noexcept {
    switch (byte) {
        case 1:
            return CompressionLevel::fast;
        case 2:
            return CompressionLevel::normal;
        case 3:
            return CompressionLevel::max;
        default:
            return std::nullopt;
    }
}

}  // namespace nuvra::ContainerFormat
