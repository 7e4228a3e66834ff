#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// What the application holds in memory to reach the open vault again; never written anywhere.
// When a job is queued on the open vault, the locations become the RecoveryScopedURL values of a
// RecoveryArchiveAccessPayload and the password goes into a new envelope.
struct ActiveArchiveRecoveryContext {
    QString archiveURL;                 // absolute path of the open vault file
    std::optional<QString> keyfileURL;  // absolute path of the key file that opened it
    QString password;

    friend bool operator==(const ActiveArchiveRecoveryContext&, const ActiveArchiveRecoveryContext&) = default;
};

std::size_t qHash(const ActiveArchiveRecoveryContext& context, std::size_t seed = 0);

}  // namespace nuvra
