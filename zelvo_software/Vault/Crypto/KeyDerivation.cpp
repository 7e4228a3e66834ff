/*
 * Turns a password, with or without a key file, into the bytes that key a container.
 * passwordMaterial joins the password and the key file's digest; deriveContainerKeys runs that
 * material through deriveKey and cuts the output into two keys. descriptorKey goes to deriveKey
 * straight from a hidden password, so it makes its own password checks. deriveKey alone calls
 * Argon2id, so its limits on salt, costs and output length hold for both paths. The class keeps no
 * state between calls.
 */
#include "Vault/Crypto/KeyDerivation.h"

#include <argon2.h>
#include <openssl/evp.h>

#include <QStringEncoder>
#include <cstring>
#include <memory>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "Core/Utf8.h"
#include "FileService/Files/FileHandle.h"
#include "Models/ArchiveError.h"
#include "Vault/Container/ContainerFormat.h"

namespace nuvra {

namespace {

constexpr qsizetype kKeyfilePieceLength = 1'048'576;
constexpr qsizetype kSha512Length = 64;
constexpr qsizetype kMinimumSaltLength = 16;

}  // namespace

SystemError KeyDerivation::invalidPasswordEncoding() {
    return SystemError(QString::fromLatin1(passwordErrorDomain), 1,
                       localized("Şifre geçerli bir UTF-8 metni değil; hiçbir karakter değiştirilmeden reddedildi."));
}

SystemError KeyDerivation::overlongPassword() {
    return SystemError(
        QString::fromLatin1(passwordErrorDomain), 2,
        localizedCount("Şifre %d bayttan uzun olamaz.", maximumPasswordInputLength, maximumPasswordInputLength));
}

SystemError KeyDerivation::emptyKeyfile() {
    return SystemError(QString::fromLatin1(passwordErrorDomain), emptyKeyfileCode,
                       localized("Anahtar dosyası boş; boş bir dosya yeni bir kasayı korumaz."));
}

void KeyDerivation::requireUtf8(const SecureBytes& password) {
    if (!isValidUtf8(password.view())) throw invalidPasswordEncoding();
}

SecureBytes KeyDerivation::utf8Password(const QString& password) {
    // Stateless makes a high surrogate at the very end count as an error instead of being held
    // over for a next call.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    // requiredSpace is an upper bound, so the end pointer, not this size, tells how many bytes are
    // the password: "ş" keeps 2.
    SecureBytes scratch(encoder.requiredSpace(password.size()));
    char* end = encoder.appendToBuffer(reinterpret_cast<char*>(scratch.data()), password);
    // The encoder writes a substitute character for a lone surrogate and carries on. Without this
    // test, the key would come from a text nobody typed.
    if (encoder.hasError()) throw invalidPasswordEncoding();
    return scratch.mid(0, end - reinterpret_cast<char*>(scratch.data()));
}

SecureBytes KeyDerivation::deriveKey(const SecureBytes& material, QByteArrayView salt,
                                     const Argon2idParameters& parameters, qsizetype outputLength) {
    if (material.isEmpty()) throw ArchiveError(ArchiveError::passwordRequired);
    // A salt of 15 bytes is refused and one of 16 passes.
    if (salt.size() < kMinimumSaltLength || outputLength < 1) throw ArchiveError(ArchiveError::invalidHeader);
    if (!parameters.isValid()) throw ArchiveError(ArchiveError::invalidHeader);

    SecureBytes output(outputLength);
    // The library takes passes, then memory, then lanes, all as plain integers: two of them
    // swapped would still compile but give other keys.
    const int result =
        argon2id_hash_raw(parameters.iterations, parameters.memoryKiB, parameters.parallelism, material.data(),
                          static_cast<size_t>(material.size()), salt.data(), static_cast<size_t>(salt.size()),
                          output.data(), static_cast<size_t>(output.size()));
    if (result != ARGON2_OK) {
        output.wipe();
        throw ArchiveError(ArchiveError::failedSerialization);
    }
    return output;
}

SecureBytes KeyDerivation::keyfileDigest(const QString& path) {
    FileHandle file = FileHandle::forReading(path);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex2(context.get(), EVP_sha512(), nullptr) != 1)
        throw ArchiveError(ArchiveError::failedSerialization);
    // The key file's content is itself secret: the piece buffer is wiped too.
    SecureBytes piece(kKeyfilePieceLength);
    while (true) {
        throwIfCancelled();
        const qint64 count = file.read(reinterpret_cast<char*>(piece.data()), piece.size());
        // The digest does not depend on where the pieces end, so short reads do no harm. With full
        // reads, a 2,500,000-byte file comes as 1,048,576, 1,048,576 and 402,848 bytes, and then 0
        // ends the loop. An empty file ends it at once and gives the digest of no bytes; it is not
        // refused here.
        if (count <= 0) break;
        if (EVP_DigestUpdate(context.get(), piece.data(), static_cast<size_t>(count)) != 1)
            throw ArchiveError(ArchiveError::failedSerialization);
    }
    file.closeIgnoringErrors();
    SecureBytes digest(kSha512Length);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != kSha512Length)
        throw ArchiveError(ArchiveError::failedSerialization);
    return digest;
}

SecureBytes KeyDerivation::passwordMaterial(const SecureBytes& password, const std::optional<QString>& keyfilePath,
                                            quint8 version) {
    // The version is only a gate: each one that passes gets the same layout of material.
    if (!ContainerFormat::isSupportedFormatVersion(version))
        throw ArchiveError(ArchiveError::unsupportedArchiveFormatVersion);
    requireUtf8(password);
    SecureBytes digest;
    if (keyfilePath) {
        try {
            digest = keyfileDigest(*keyfilePath);
        } catch (const TaskCancelled&) {
            // This handler must stand before the general one, so that a cancellation raised
            // between pieces leaves as it is and is not reported as a bad key file.
            throw;
        } catch (const std::exception&) {
            // Control must not come back from here: the digest is still empty, and the material
            // would be the password alone.
            throwAboutItem(ArchiveError(ArchiveError::keyfileInvalid), *keyfilePath);
        }
    }
    // The digest follows the password directly: a 10-byte password with a key file gives 74 bytes,
    // the digest starting at offset 10. The order is part of the key, so changing it would lock
    // existing containers.
    SecureBytes material(password.size() + digest.size());
    // An empty buffer may have no storage, and memcpy must not be given a null pointer even for 0
    // bytes.
    if (!password.isEmpty()) std::memcpy(material.data(), password.data(), static_cast<size_t>(password.size()));
    if (!digest.isEmpty())
        std::memcpy(material.data() + password.size(), digest.data(), static_cast<size_t>(digest.size()));
    // Reached only with an empty password and no key file, since a key file adds 64 bytes even
    // when it is empty itself.
    if (material.isEmpty()) throw ArchiveError(ArchiveError::passwordRequired);
    return material;
}

ContainerKeys KeyDerivation::deriveContainerKeys(const SecureBytes& material, QByteArrayView salt,
                                                 const Argon2idParameters& parameters) {
    // One derivation yields both keys, so the Argon2id cost is paid once; the MAC key starts where
    // the encryption key ends.
    const SecureBytes derived = deriveKey(material, salt, parameters, ContainerKeys::derivedLength);
    return ContainerKeys{derived.mid(0, ContainerKeys::encryptionKeyLength),
                         derived.mid(ContainerKeys::encryptionKeyLength, ContainerKeys::macKeyLength)};
}

SecureBytes KeyDerivation::descriptorKey(const SecureBytes& hiddenPassword, QByteArrayView salt,
                                         const Argon2idParameters& parameters) {
    if (hiddenPassword.isEmpty()) throw ArchiveError(ArchiveError::passwordRequired);
    requireUtf8(hiddenPassword);
    // The full length is derived although only its start is used. Argon2id mixes the output length
    // into the hash, so asking for 32 bytes would not give the first 32 of these 96.
    const SecureBytes derived = deriveKey(hiddenPassword, salt, parameters, ContainerKeys::derivedLength);
    return derived.mid(0, ContainerKeys::encryptionKeyLength);
}

}  // namespace nuvra
