#pragma once

#include <QString>
#include <optional>
#include <tuple>

namespace nuvra {

// What the application holds in memory to reach the open vault again; never written anywhere.
// When a job is queued on the open vault, the locations become the RecoveryScopedURL values of a
// RecoveryArchiveAccessPayload and the password goes into a new envelope.
struct ActiveArchiveRecoveryContext {
    QString archiveURL;                 // absolute path of the open vault file
    std::optional<QString> keyfileURL;  // absolute path of the key file that opened it
    QString password;

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const { return std::tie(archiveURL, keyfileURL, password); }
    friend bool operator==(const ActiveArchiveRecoveryContext& a, const ActiveArchiveRecoveryContext& b);
};

std::size_t qHash(const ActiveArchiveRecoveryContext& context, std::size_t seed = 0);

}  // namespace nuvra
