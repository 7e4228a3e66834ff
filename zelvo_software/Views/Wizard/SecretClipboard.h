#pragma once

// Copying a generated password: offered with the password-manager hint so clipboard managers skip it,
// and cleared after a while only if the clipboard still holds that very text. Nothing of the secret is
// kept for the comparison, only its digest. On Wayland a client without focus may be refused the
// clear; the text then stays until something else is copied.

#include <QByteArrayView>
#include <chrono>

namespace nuvra {

inline constexpr std::chrono::milliseconds kCopiedPasswordLifetime{45000};

// Puts the UTF-8 text on the clipboard and schedules its clearing; the clearing survives the caller.
void copySecretToClipboard(QByteArrayView utf8, std::chrono::milliseconds lifetime = kCopiedPasswordLifetime);

// The MIME type and value that mark clipboard content as a secret.
inline constexpr const char* kPasswordManagerHintType = "x-kde-passwordManagerHint";
inline constexpr const char* kPasswordManagerHintValue = "secret";

}  // namespace nuvra
