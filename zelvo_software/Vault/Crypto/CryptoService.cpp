/*
 * Builds container headers and hidden-volume descriptors, and forwards key derivation, random
 * bytes and MAC reading to the classes that implement them. Its own logic is mostly about order:
 * cheap checks run before the costly Argon2id derivation. The functions that make and open a
 * descriptor derive its key the same way, so the same password, salt and parameters are needed on
 * both sides. Overloads taking a QString turn the password into UTF-8 bytes and then follow the
 * path of the SecureBytes ones. Nothing is kept between calls.
 */
#include "Vault/Crypto/CryptoService.h"

#include <openssl/crypto.h>

#include "Models/ArchiveError.h"
#include "Vault/Crypto/ArchiveMessageAuthenticator.h"
#include "Vault/Crypto/KeyDerivation.h"
#include "Vault/Crypto/SecureRandom.h"

namespace nuvra {

QByteArray CryptoService::makeHeader(const HeaderFields& fields) {
    HeaderCodec::Fields codecFields;
    codecFields.isEncrypted = fields.isEncrypted;
    codecFields.compression = fields.compression;
    codecFields.salt = fields.salt;
    codecFields.hint = fields.hint;
    codecFields.mainDataLength = fields.mainDataLength;
    codecFields.hiddenOffset = fields.hiddenOffset;
    codecFields.hiddenLength = fields.hiddenLength;
    codecFields.parameters = fields.parameters;
    codecFields.previewCatalogLength = fields.previewCatalogLength;
    // Without a hidden volume the codec gets no descriptor key and nothing is derived. One missing
    // part is enough: a hidden password with hiddenLength 0 takes this path as well.
    if (!fields.isEncrypted || fields.hiddenPassword.isEmpty() || fields.hiddenLength == 0)
        return HeaderCodec::make(codecFields);

    // A header the codec would refuse costs no key derivation.
    const Argon2idParameters parameters = fields.parameters.value_or(argon2idParameters);
    if (!fields.salt || fields.salt->size() != saltLength || !parameters.isValid())
        throw ArchiveError(ArchiveError::invalidHeader);
    // Called for its exception alone; the result is dropped, since the hint itself already travels
    // in codecFields.
    HeaderCodec::encodedHint(fields.hint);
    const SecureBytes key =
        KeyDerivation::descriptorKey(KeyDerivation::utf8Password(fields.hiddenPassword), *fields.salt, parameters);
    // This is a view into key, not a copy, so key must stay alive until make() has returned.
    codecFields.hiddenDescriptorKey = key.view();
    return HeaderCodec::make(codecFields);
}

QByteArray CryptoService::makeHiddenDescriptor(QByteArrayView salt, const SecureBytes& hiddenPassword,
                                               quint64 hiddenOffset, quint64 hiddenLength,
                                               std::optional<Argon2idParameters> parameters) {
    // The caller gets descriptor bytes either way, so the presence of a descriptor does not tell
    // whether a hidden volume exists.
    if (hiddenPassword.isEmpty() || hiddenLength == 0) return HiddenDescriptor::random();
    // openHiddenDescriptor must later be given the parameters used here, the default included, or
    // it derives another key and the descriptor does not open.
    const SecureBytes key = KeyDerivation::descriptorKey(hiddenPassword, salt, parameters.value_or(argon2idParameters));
    return HiddenDescriptor::seal(key.view(), {hiddenOffset, hiddenLength});
}

QByteArray CryptoService::makeHiddenDescriptor(QByteArrayView salt, const QString& hiddenPassword, quint64 hiddenOffset,
                                               quint64 hiddenLength, std::optional<Argon2idParameters> parameters) {
    return makeHiddenDescriptor(salt, KeyDerivation::utf8Password(hiddenPassword), hiddenOffset, hiddenLength,
                                parameters);
}

std::optional<CryptoService::HiddenVolumeLocation> CryptoService::openHiddenDescriptor(
    std::optional<QByteArrayView> descriptor, const SecureBytes& password, QByteArrayView salt,
    const Argon2idParameters& parameters, quint8 version) {
    // An absent or wrongly sized descriptor is an ordinary "nothing here". This test comes first,
    // so in that case even an unsupported version yields nullopt rather than an exception.
    if (!descriptor || descriptor->size() != hiddenDescriptorLength) return std::nullopt;
    if (!isSupportedFormatVersion(version)) throw ArchiveError(ArchiveError::unsupportedArchiveFormatVersion);
    // A descriptor of the right size costs a full derivation whether or not the password fits;
    // only read() below can tell.
    const SecureBytes key = KeyDerivation::descriptorKey(password, salt, parameters);
    return HiddenDescriptor::read(*descriptor, key.view());
}

std::optional<CryptoService::HiddenVolumeLocation> CryptoService::openHiddenDescriptor(
    std::optional<QByteArrayView> descriptor, const QString& password, QByteArrayView salt,
    const Argon2idParameters& parameters, quint8 version) {
    return openHiddenDescriptor(descriptor, KeyDerivation::utf8Password(password), salt, parameters, version);
}

QByteArray CryptoService::finalizeMAC(const ArchiveMessageAuthenticator& mac) { return mac.finalizedCopy(); }

bool CryptoService::constantTimeEquals(QByteArrayView a, QByteArrayView b) noexcept {
    // Only a difference in length ends the comparison early; the position of a differing byte does
    // not show in the time taken.
    if (a.size() != b.size()) return false;
    // Two empty views are equal. Their data pointers may be null, so they are answered before
    // CRYPTO_memcmp.
    if (a.isEmpty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), static_cast<size_t>(a.size())) == 0;
}

QByteArray CryptoService::randomBytes(qsizetype count) { return SecureRandom::bytes(count); }
void CryptoService::fillRandom(void* buffer, qsizetype count) { SecureRandom::fill(buffer, count); }

SecureBytes CryptoService::deriveKey(const SecureBytes& material, QByteArrayView salt,
                                     const Argon2idParameters& parameters, qsizetype outputLength) {
    return KeyDerivation::deriveKey(material, salt, parameters, outputLength);
}

SecureBytes CryptoService::passwordMaterial(const SecureBytes& password, const std::optional<QString>& keyfilePath,
                                            quint8 version) {
    return KeyDerivation::passwordMaterial(password, keyfilePath, version);
}

SecureBytes CryptoService::passwordMaterial(const QString& password, const std::optional<QString>& keyfilePath,
                                            quint8 version) {
    // Refuses an unsupported version before the password is converted or the key file path is
    // passed on.
    if (!isSupportedFormatVersion(version)) throw ArchiveError(ArchiveError::unsupportedArchiveFormatVersion);
    return KeyDerivation::passwordMaterial(KeyDerivation::utf8Password(password), keyfilePath, version);
}

SecureBytes CryptoService::keyfileDigest(const QString& path) { return KeyDerivation::keyfileDigest(path); }

ContainerKeys CryptoService::deriveContainerKeys(const SecureBytes& material, QByteArrayView salt,
                                                 const Argon2idParameters& parameters) {
    return KeyDerivation::deriveContainerKeys(material, salt, parameters);
}

ContainerKeys CryptoService::deriveContainerKeys(const SecureBytes& password, const std::optional<QString>& keyfilePath,
                                                 quint8 version, QByteArrayView salt,
                                                 const Argon2idParameters& parameters) {
    // The material is needed for this one derivation only; callers that derive with several salts
    // can get it from passwordMaterial() once and use the overload above.
    const SecureBytes material = KeyDerivation::passwordMaterial(password, keyfilePath, version);
    return KeyDerivation::deriveContainerKeys(material, salt, parameters);
}

ContainerKeys CryptoService::deriveContainerKeys(const QString& password, const std::optional<QString>& keyfilePath,
                                                 quint8 version, QByteArrayView salt,
                                                 const Argon2idParameters& parameters) {
    // Goes through the text overload of passwordMaterial(), so an unsupported version is refused
    // before any container key is derived.
    const SecureBytes material = passwordMaterial(password, keyfilePath, version);
    return KeyDerivation::deriveContainerKeys(material, salt, parameters);
}

}  // namespace nuvra
