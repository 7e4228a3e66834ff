/*
 * Copies the paths of a recovery context and encodes its password as UTF-8; an empty password
 * gives empty bytes.
 */
#include "Vault/VaultAccessContext.h"

#include <QStringEncoder>
#include <cstring>

#include "Models/ActiveArchiveRecoveryContext.h"

namespace nuvra {

SecureBytes VaultAccessContext::utf8Password(const QString& password) {
    if (password.isEmpty()) return {};
    QStringEncoder encoder(QStringEncoder::Utf8);
    // requiredSpace is an upper bound, so the true length is known only after encoding and the
    // result is copied into an exact-sized buffer.
    SecureBytes scratch(encoder.requiredSpace(password.size()));
    char* begin = reinterpret_cast<char*>(scratch.data());
    const qsizetype length = encoder.appendToBuffer(begin, password) - begin;
    SecureBytes bytes(length);
    if (length > 0) std::memcpy(bytes.data(), scratch.data(), size_t(length));
    return bytes;
}

VaultAccessContext VaultAccessContext::from(const ActiveArchiveRecoveryContext& context) {
    return VaultAccessContext{context.archiveURL, context.keyfileURL, utf8Password(context.password)};
}

}  // namespace nuvra
