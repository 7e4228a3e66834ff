#pragma once

#include <QString>
#include <optional>

#include "Vault/SecureBytes.h"

namespace nuvra {

struct ActiveArchiveRecoveryContext;

// What the reading operations need to decrypt the open vault again. The password is held as wiped
// UTF-8 bytes, never as a text copy; the object is move-only like its password.
struct VaultAccessContext {
    QString archiveURL;                 // the vault file
    std::optional<QString> keyfileURL;  // the main volume's key file
    SecureBytes password;               // UTF-8

    // The context of the engine's open vault, its password encoded straight into wiped storage.
    static VaultAccessContext from(const ActiveArchiveRecoveryContext& context);
    static SecureBytes utf8Password(const QString& password);
    // An independent copy for another thread; its password is wiped on its own.
    VaultAccessContext copy() const { return {archiveURL, keyfileURL, SecureBytes::copyOf(password.view())}; }
};

}  // namespace nuvra
