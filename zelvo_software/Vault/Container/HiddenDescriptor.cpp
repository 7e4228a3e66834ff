/*
 * Packs the place of a hidden container into a fixed-size authenticated box and reads it back.
 * Sealing lays out magic, offset, length and random filler, encrypts them and insists on the exact
 * box size; reading undoes this and answers every mismatch it tests for with an empty result. Both
 * directions share the layout constants below, so a change to one field moves the fields after it
 * for writer and reader alike.
 */
#include "Vault/Container/HiddenDescriptor.h"

#include <openssl/crypto.h>

#include <QtEndian>

#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "Vault/Crypto/AesGcmCipher.h"
#include "Vault/Container/ContainerFormat.h"
#include "Vault/Crypto/SecureRandom.h"

namespace nuvra {

namespace {

QByteArrayView descriptorView(std::string_view text) { return {text.data(), static_cast<qsizetype>(text.size())}; }

// Magic, offset and length: what a descriptor must hold at least to be read.
constexpr qsizetype kMinimumPlaintext = ContainerFormat::hiddenDescriptorMagic.size() + 2 * sizeof(quint64);
// The magic, two 8-byte numbers and the random tail make 8 + 8 + 8 + 32 = 56 bytes; the nonce and
// tag add 28, which gives the 84-byte box.
constexpr qsizetype kPlaintextLength = kMinimumPlaintext + ContainerFormat::hiddenDescriptorRandomLength;
constexpr qsizetype kOffsetAt = ContainerFormat::hiddenDescriptorMagic.size();
constexpr qsizetype kLengthAt = kOffsetAt + sizeof(quint64);

}  // namespace

QByteArray HiddenDescriptor::random() { return SecureRandom::bytes(ContainerFormat::hiddenDescriptorLength); }

QByteArray HiddenDescriptor::seal(QByteArrayView key, const Location& location) {
    // May start uninitialized because the four writes below cover it without a gap: bytes 0-7,
    // 8-15, 16-23 and 24-55.
    QByteArray plaintext(kPlaintextLength, Qt::Uninitialized);
    std::memcpy(plaintext.data(), ContainerFormat::hiddenDescriptorMagic.data(), kOffsetAt);
    qToLittleEndian(location.offset, plaintext.data() + kOffsetAt);
    qToLittleEndian(location.length, plaintext.data() + kLengthAt);
    SecureRandom::fill(plaintext.data() + kMinimumPlaintext, ContainerFormat::hiddenDescriptorRandomLength);

    QByteArray box = AesGcmCipher(key).seal(plaintext);
    // Wiped ahead of the size check, so the throw below leaves no readable location in this
    // buffer.
    OPENSSL_cleanse(plaintext.data(), static_cast<size_t>(plaintext.size()));
    if (box.size() != ContainerFormat::hiddenDescriptorLength)
        throw SystemError(QStringLiteral("CryptoService.HiddenDescriptor"), 2001,
                          localized("Gizli hacim tanımlayıcısı üretilemedi."));
    return box;
}

std::optional<HiddenDescriptor::Location> HiddenDescriptor::read(QByteArrayView descriptor, QByteArrayView key) {
    if (descriptor.size() != ContainerFormat::hiddenDescriptorLength) return std::nullopt;
    QByteArray plaintext;
    try {
        plaintext = AesGcmCipher(key).open(SealedBox::fromCombined(descriptor));
    } catch (const SystemError&) {
        return std::nullopt;  // indistinguishable from a vault without a hidden volume
    }
    // The size test has to come first: it keeps the magic comparison and the two 8-byte reads
    // inside the buffer. The random tail is not looked at.
    if (plaintext.size() < kMinimumPlaintext ||
        plaintext.first(kOffsetAt) != descriptorView(ContainerFormat::hiddenDescriptorMagic))
        return std::nullopt;
    const Location location{qFromLittleEndian<quint64>(plaintext.constData() + kOffsetAt),
                            qFromLittleEndian<quint64>(plaintext.constData() + kLengthAt)};
    OPENSSL_cleanse(plaintext.data(), static_cast<size_t>(plaintext.size()));
    // Only the length is judged here. The offset is returned as declared, without comparing it
    // with the size of a file.
    if (location.length < ContainerFormat::minimumHiddenContainerLength) return std::nullopt;
    return location;
}

}  // namespace nuvra
