/*
 * Bridges passwords held as UTF-8 bytes to CryptoService calls that take a QString. Each call
 * decodes into a scoped WipedText, which is zeroed on leaving, also when CryptoService throws.
 * Container keys combine the password with the optional key file, while the hidden descriptor is
 * opened with the password alone.
 */
#include "Vault/VaultPasswordAdapter.h"

#include <QStringDecoder>

#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

// The password as text for CryptoService's QString interface, wiped when it goes. Decoded strictly and
// with a leading byte-order mark kept, so its UTF-8 form is exactly the bytes given.
class WipedText {
public:
    explicit WipedText(const SecureBytes& bytes) {
        // Stateless makes a sequence cut off at the end, such as a lone C3 byte, an error instead
        // of input held back for a later call.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        m_text = decoder.decode(bytes.view());
        if (decoder.hasError()) {
            // A constructor that throws never runs its own destructor, so the partly decoded text
            // has to be wiped here.
            wipe();
            throw ArchiveError(ArchiveError::passwordRequired);
        }
    }
    ~WipedText() { wipe(); }
    WipedText(const WipedText&) = delete;
    WipedText& operator=(const WipedText&) = delete;
    const QString& text() const noexcept { return m_text; }

private:
    void wipe() noexcept {
        if (!m_text.isEmpty()) std::fill(m_text.begin(), m_text.end(), QChar(0));
    }
    QString m_text;
};

}  // namespace

// The decoding is itself the check: invalid bytes throw passwordRequired, and the text is dropped
// at once.
void VaultPasswordAdapter::requireValidUTF8(const SecureBytes& password) { WipedText check(password); }

SecureBytes VaultPasswordAdapter::passwordMaterial(const SecureBytes& password,
                                                   const std::optional<QString>& keyfilePath, quint8 formatVersion) {
    const WipedText text(password);
    return CryptoService::passwordMaterial(text.text(), keyfilePath, formatVersion);
}

ContainerKeys VaultPasswordAdapter::containerKeys(const SecureBytes& password,
                                                  const std::optional<QString>& keyfilePath,
                                                  const CryptoService::ParsedHeader& header) {
    // Tested first because the salt is dereferenced below, and so that no derivation is spent on a
    // header without one.
    if (!header.salt) throw ArchiveError(ArchiveError::invalidHeader);
    const SecureBytes material = passwordMaterial(password, keyfilePath, header.formatVersion);
    return CryptoService::deriveContainerKeys(material, *header.salt, header.argon2idParameters);
}

std::optional<CryptoService::HiddenVolumeLocation> VaultPasswordAdapter::openHiddenDescriptor(
    const CryptoService::ParsedHeader& header, const SecureBytes& password) {
    if (!header.salt) throw ArchiveError(ArchiveError::invalidHeader);
    const WipedText text(password);
    // Stays empty when the header has no blob, and otherwise borrows the header's bytes for the
    // length of the call.
    std::optional<QByteArrayView> descriptor;
    if (header.hiddenDescriptorBlob) descriptor = QByteArrayView(*header.hiddenDescriptorBlob);
    return CryptoService::openHiddenDescriptor(descriptor, text.text(), *header.salt, header.argon2idParameters,
                                               header.formatVersion);
}

}  // namespace nuvra
