#pragma once

// The vault container's cryptography: constants, key derivation, the header and hidden-descriptor
// codec and the small primitives every container reader and writer shares. Stateless; all
// operations are static (the engine and each worker still hold an instance, as a service).
//
// Container layout (all integers unsigned little-endian, offsets from the header start):
//   0 "NVAR" | 4 version 11 | 5 flags (bit 0 = encrypted) | 6 compression index + 1 | 7 salt[32]
//   | 39 memoryKiB u32 | 43 iterations u32 | 47 parallelism u32 | 51 mainDataLength u64
//   | 59 hidden descriptor[84] | 143 hint length u16 (<= 2048) | 145 hint UTF-8 | 145+n catalog length u32
// then mainDataLength bytes of records (u32 L | nonce 12 | ciphertext L-28 | tag 16), the catalog box,
// and a 64-byte HMAC-SHA-512 over header, records and catalog box. An optional hidden container
// of the same format follows; only the descriptor, sealed under the hidden password, points at it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <string_view>

#include "Models/SettingsEnums.h"
#include "Models/Argon2idParameters.h"
#include "Vault/ContainerKeys.h"
#include "Vault/SealedBox.h"
#include "Vault/SecureBytes.h"

namespace nuvra {

class ArchiveMessageAuthenticator;

class CryptoService {
public:
    // --- Container constants ---
    static constexpr std::string_view magicHeader{"NVAR", 4};
    static constexpr quint8 formatVersion = 11;
    static constexpr quint8 encryptedFlag = 1;
    static constexpr qsizetype hiddenDescriptorLength = 84;
    static constexpr Argon2idParameters argon2idParameters{};  // 65,536 KiB, 3 passes, 2 lanes
    static constexpr std::string_view hiddenDescriptorMagic{"NVHDESC1", 8};
    static constexpr bool isSupportedFormatVersion(quint8 version) noexcept { return version == 11; }

    static constexpr qsizetype saltLength = 32;
    static constexpr qsizetype maximumHintLength = 2'048;
    static constexpr qsizetype unencryptedHeaderLength = 7;
    static constexpr qsizetype encryptedHeaderBaseLength = 149;  // plus the hint length
    static constexpr qsizetype macLength = 64;
    // Largest record box (L) a reader accepts; a writer's piece must stay 28 bytes below it.
    static constexpr quint32 maximumRecordBoxLength = 33'554'432;
    // Largest catalog box that readers accept. Writers bound the catalog JSON 28 bytes lower, so
    // every catalog that is written is also accepted.
    static constexpr quint32 maximumCatalogBoxLength = 16'777'216;
    static constexpr qsizetype maximumCatalogJSONLength = maximumCatalogBoxLength - SealedBox::overhead;
    // A hidden descriptor length below this cannot hold a container.
    static constexpr quint64 minimumHiddenContainerLength = 65;

    // A container header as parsed.
    struct ParsedHeader {
        quint8 formatVersion = 0;
        bool isEncrypted = false;
        CompressionLevel compression = CompressionLevel::normal;
        std::optional<QByteArray> salt;                  // 32 bytes; absent when not encrypted
        std::optional<QByteArray> hiddenDescriptorBlob;  // 84 bytes; absent when not encrypted
        std::optional<QString> hint;                     // absent when the hint length is 0
        qsizetype headerLength = 0;                      // 149 + hint length, or 7
        Argon2idParameters argon2idParameters;
        quint32 previewCatalogLength = 0;
        quint64 mainDataLength = 0;
    };

    // Inputs of makeHeader. An empty hidden password, or hiddenLength 0, gives a random descriptor.
    struct HeaderFields {
        bool isEncrypted = true;
        CompressionLevel compression = CompressionLevel::normal;
        std::optional<QByteArray> salt;
        std::optional<QString> hint;
        QString hiddenPassword;
        quint64 mainDataLength = 0;
        quint64 hiddenOffset = 0;
        quint64 hiddenLength = 0;
        std::optional<Argon2idParameters> parameters;  // absent: the default
        quint32 previewCatalogLength = 0;
    };

    // Where the hidden container lies, as its descriptor says.
    struct HiddenVolumeLocation {
        quint64 offset = 0;
        quint64 length = 0;
        friend bool operator==(const HiddenVolumeLocation&, const HiddenVolumeLocation&) = default;
    };

    // A hidden container measured against the file that holds it.
    struct HiddenLayout {
        quint64 containerLength = 0;  // min(declared length, bytes left in the file)
        quint64 payloadLength = 0;    // record region: containerLength - fixed overhead
        quint64 missingBytes = 0;     // declared bytes beyond the end of the file
        friend bool operator==(const HiddenLayout&, const HiddenLayout&) = default;
    };

    // --- Header codec ---

    // `bytes` start at the magic and may run past the header. Throws ArchiveError invalidHeader,
    // unsupportedCompression or unsupportedArchiveFormatVersion, checked in that field order.
    static ParsedHeader parseHeader(QByteArrayView bytes);

    // Header bytes; the descriptor is sealed anew on every call. Throws invalidHeader (salt not 32
    // bytes, parameters out of range, hint over 2,048 UTF-8 bytes) and the descriptor's failures.
    static QByteArray makeHeader(const HeaderFields& fields);

    // 84 descriptor bytes: random without a hidden volume, else an AES-GCM box of "NVHDESC1",
    // offset, length and 32 random bytes under the hidden password's key (outer salt; no key file).
    static QByteArray makeHiddenDescriptor(QByteArrayView salt, const QString& hiddenPassword, quint64 hiddenOffset,
                                           quint64 hiddenLength, std::optional<Argon2idParameters> parameters);

    // The hidden container's location, or nothing when the descriptor does not open with
    // `password` (never an error). Throws unsupportedArchiveFormatVersion, passwordRequired and the
    // derivation's failures.
    static std::optional<HiddenVolumeLocation> openHiddenDescriptor(std::optional<QByteArrayView> descriptor,
                                                                    const QString& password, QByteArrayView salt,
                                                                    const Argon2idParameters& parameters,
                                                                    quint8 formatVersion);

    // The descriptor steps once the key (bytes 0-31 of the hidden password's 96-byte derivation under
    // the outer salt) is at hand, so one derivation can serve several headers.
    static QByteArray sealHiddenDescriptor(QByteArrayView key, const HiddenVolumeLocation& location);
    static std::optional<HiddenVolumeLocation> readHiddenDescriptor(QByteArrayView descriptor, QByteArrayView key);

    // headerLength + previewCatalogLength + 64.
    static quint64 fixedOverhead(const ParsedHeader& header);

    // Checks a hidden container at `start` against the file; throws invalidArchiveState.
    static HiddenLayout validateHiddenLayout(quint64 start, quint64 declaredLength, const ParsedHeader& header,
                                             quint64 fileSize);

    // --- Primitives ---

    static QByteArray finalizeMAC(const ArchiveMessageAuthenticator& mac);
    static SealedBox sealedBox(QByteArrayView combined) { return SealedBox::fromCombined(combined); }
    // False for different lengths; never stops early on equal lengths.
    static bool constantTimeEquals(QByteArrayView a, QByteArrayView b) noexcept;
    // Throws failedSerialization when the random source fails.
    static QByteArray randomBytes(qsizetype count);
    static void fillRandom(void* buffer, qsizetype count);

    // --- Key derivation ---

    // Argon2id (v0x13) raw output of `outputLength` bytes. Throws passwordRequired (empty material),
    // invalidHeader (salt under 16 bytes, outputLength < 1, parameters out of range),
    // failedSerialization (library failure).
    static SecureBytes deriveKey(const SecureBytes& material, QByteArrayView salt, const Argon2idParameters& parameters,
                                 qsizetype outputLength);

    // UTF-8 password, then the key file's SHA-512 digest when a key file is given. Throws
    // unsupportedArchiveFormatVersion, keyfileInvalid, passwordRequired (empty material).
    static SecureBytes passwordMaterial(const QString& password, const std::optional<QString>& keyfilePath,
                                        quint8 formatVersion);

    // SHA-512 of the file's whole content, read in 1 MiB pieces with a cancellation test per piece;
    // the file system's error passes on (a folder, device or pipe is refused).
    static SecureBytes keyfileDigest(const QString& path);

    // Derives 96 bytes and splits them into the container's two keys; the 96 bytes are wiped.
    static ContainerKeys deriveContainerKeys(const SecureBytes& material, QByteArrayView salt,
                                             const Argon2idParameters& parameters);
    // passwordMaterial, then deriveContainerKeys; the material is wiped on every path.
    static ContainerKeys deriveContainerKeys(const QString& password, const std::optional<QString>& keyfilePath,
                                             quint8 formatVersion, QByteArrayView salt,
                                             const Argon2idParameters& parameters);

    // Header byte 6 for a compression level, and back (nothing outside 1...3).
    static quint8 compressionByte(CompressionLevel level) noexcept;
    static std::optional<CompressionLevel> compressionFromByte(quint8 byte) noexcept;
};

}  // namespace nuvra
