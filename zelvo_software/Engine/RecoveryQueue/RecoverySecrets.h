#pragma once

#include <optional>

#include "Core/SecureBytes.h"

namespace nuvra {

// The secrets of one recovery job in wiped memory, member for member those of RecoverySecretEnvelope
// (UTF-8 text), so that a password never becomes an unwipeable string on its way to the keyring.
struct RecoverySecrets {
    std::optional<SecureBytes> primaryPassword;
    std::optional<SecureBytes> secondaryPassword;
    std::optional<SecureBytes> secureNotes;
    std::optional<SecureBytes> reportMarkdown;

    // The envelope's JSON document, byte for byte what the record codec writes for the same texts
    // (compact, members in order, absent ones left out), built straight into wiped memory. Nothing
    // when a member is not well-formed UTF-8, which no JSON document can carry.
    std::optional<SecureBytes> encoded() const;

    // The members of an envelope document as the keyring holds it, decoded straight into wiped memory
    // (RecoverySecretsDecoding.cpp). Unknown members are skipped and a null member counts as absent;
    // nothing when the bytes are not one JSON object or a known member is not a text.
    static std::optional<RecoverySecrets> decode(QByteArrayView document);
};

}  // namespace nuvra
