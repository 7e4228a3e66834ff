#pragma once

// The vault container's cryptography under its service name: a thin facade over the parts that do
// the work (ContainerFormat, HeaderCodec, HiddenDescriptor, KeyDerivation, SecureRandom). Stateless;
// the engine and each worker still hold an instance, as a service. Passwords are UTF-8 bytes in
// SecureBytes; the text overloads convert at once, for callers whose password arrives as text.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <string_view>

#include "Models/Argon2idParameters.h"
#include "Models/SettingsEnums.h"
#include "Vault/Container/ContainerFormat.h"
#include "Vault/Container/ContainerKeys.h"
#include "Vault/Container/HeaderCodec.h"
#include "Vault/Container/HiddenDescriptor.h"
#include "Vault/Crypto/SealedBox.h"
#include "Vault/SecureBytes.h"

namespace nuvra {

class ArchiveMessageAuthenticator;

class CryptoService {
public:
    // --- Container constants (ContainerFormat) ---
    static constexpr std::string_view magicHeader = ContainerFormat::magicHeader;
    static constexpr quint8 formatVersion = ContainerFormat::formatVersion;
    static constexpr quint8 encryptedFlag = ContainerFormat::encryptedFlag;
    static constexpr qsizetype hiddenDescriptorLength = ContainerFormat::hiddenDescriptorLength;
    static constexpr Argon2idParameters argon2idParameters = ContainerFormat::defaultArgon2idParameters;
    static constexpr std::string_view hiddenDescriptorMagic = ContainerFormat::hiddenDescriptorMagic;
    static constexpr bool isSupportedFormatVersion(quint8 version) noexcept {
        return ContainerFormat::isSupportedFormatVersion(version);
    }
    static constexpr qsizetype saltLength = ContainerFormat::saltLength;
    static constexpr qsizetype maximumHintLength = ContainerFormat::maximumHintLength;
    static constexpr qsizetype unencryptedHeaderLength = ContainerFormat::unencryptedHeaderLength;
    static constexpr qsizetype encryptedHeaderBaseLength = ContainerFormat::encryptedHeaderBaseLength;
    static constexpr qsizetype macLength = ContainerFormat::macLength;
    static constexpr quint32 maximumRecordBoxLength = ContainerFormat::maximumRecordBoxLength;
    static constexpr quint32 maximumCatalogBoxLength = ContainerFormat::maximumCatalogBoxLength;
    static constexpr qsizetype maximumCatalogJSONLength = ContainerFormat::maximumCatalogJSONLength;
    static constexpr quint64 minimumHiddenContainerLength = ContainerFormat::minimumHiddenContainerLength;

    using ParsedHeader = HeaderCodec::ParsedHeader;
    using HiddenVolumeLocation = HiddenDescriptor::Location;
    using HiddenLayout = HeaderCodec::HiddenLayout;

    // Inputs of makeHeader. An empty hidden password, or hiddenLength 0, gives a random descriptor;
    // else the hidden password's descriptor key is derived for this one header. A writer that needs
    // several headers derives the key once (KeyDerivation::descriptorKey) and uses HeaderCodec.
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

    // --- Header codec ---

    static ParsedHeader parseHeader(QByteArrayView bytes) { return HeaderCodec::parse(bytes); }
    // Checks salt, parameters and hint before any key is derived (HeaderCodec::make's failures).
    static QByteArray makeHeader(const HeaderFields& fields);

    // 84 descriptor bytes: random without a hidden volume (empty password or length 0), else sealed
    // under the hidden password's key (outer salt; no key file).
    static QByteArray makeHiddenDescriptor(QByteArrayView salt, const SecureBytes& hiddenPassword, quint64 hiddenOffset,
                                           quint64 hiddenLength, std::optional<Argon2idParameters> parameters);
    static QByteArray makeHiddenDescriptor(QByteArrayView salt, const QString& hiddenPassword, quint64 hiddenOffset,
                                           quint64 hiddenLength, std::optional<Argon2idParameters> parameters);

    // The hidden container's location, or nothing when the descriptor does not open with `password`
    // (never an error). Throws unsupportedArchiveFormatVersion, passwordRequired and the derivation's
    // failures.
    static std::optional<HiddenVolumeLocation> openHiddenDescriptor(std::optional<QByteArrayView> descriptor,
                                                                    const SecureBytes& password, QByteArrayView salt,
                                                                    const Argon2idParameters& parameters,
                                                                    quint8 formatVersion);
    static std::optional<HiddenVolumeLocation> openHiddenDescriptor(std::optional<QByteArrayView> descriptor,
                                                                    const QString& password, QByteArrayView salt,
                                                                    const Argon2idParameters& parameters,
                                                                    quint8 formatVersion);

    // The descriptor's reading once the key is at hand, so one derivation can serve several headers.
    static std::optional<HiddenVolumeLocation> readHiddenDescriptor(QByteArrayView descriptor, QByteArrayView key) {
        return HiddenDescriptor::read(descriptor, key);
    }

    static quint64 fixedOverhead(const ParsedHeader& header) { return HeaderCodec::fixedOverhead(header); }
    static HiddenLayout validateHiddenLayout(quint64 start, quint64 declaredLength, const ParsedHeader& header,
                                             quint64 fileSize) {
        return HeaderCodec::validateHiddenLayout(start, declaredLength, header, fileSize);
    }

    // --- Primitives ---

    static QByteArray finalizeMAC(const ArchiveMessageAuthenticator& mac);
    static SealedBox sealedBox(QByteArrayView combined) { return SealedBox::fromCombined(combined); }
    // False for different lengths; never stops early on equal lengths.
    static bool constantTimeEquals(QByteArrayView a, QByteArrayView b) noexcept;
    // Throws failedSerialization when the random source fails.
    static QByteArray randomBytes(qsizetype count);
    static void fillRandom(void* buffer, qsizetype count);

    // --- Key derivation (KeyDerivation) ---

    static SecureBytes deriveKey(const SecureBytes& material, QByteArrayView salt, const Argon2idParameters& parameters,
                                 qsizetype outputLength);
    static SecureBytes passwordMaterial(const SecureBytes& password, const std::optional<QString>& keyfilePath,
                                        quint8 formatVersion);
    static SecureBytes passwordMaterial(const QString& password, const std::optional<QString>& keyfilePath,
                                        quint8 formatVersion);
    static SecureBytes keyfileDigest(const QString& path);
    static ContainerKeys deriveContainerKeys(const SecureBytes& material, QByteArrayView salt,
                                             const Argon2idParameters& parameters);
    // passwordMaterial, then deriveContainerKeys; the material is wiped on every path.
    static ContainerKeys deriveContainerKeys(const SecureBytes& password, const std::optional<QString>& keyfilePath,
                                             quint8 formatVersion, QByteArrayView salt,
                                             const Argon2idParameters& parameters);
    static ContainerKeys deriveContainerKeys(const QString& password, const std::optional<QString>& keyfilePath,
                                             quint8 formatVersion, QByteArrayView salt,
                                             const Argon2idParameters& parameters);

    static constexpr quint8 compressionByte(CompressionLevel level) noexcept {
        return ContainerFormat::compressionByte(level);
    }
    static constexpr std::optional<CompressionLevel> compressionFromByte(quint8 byte) noexcept {
        return ContainerFormat::compressionFromByte(byte);
    }
};

}  // namespace nuvra
