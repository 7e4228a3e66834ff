#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

#include "Core/SecureBytes.h"

namespace nuvra {

// The rules a new vault's passwords must meet before anything is packed: some secret must guard the
// vault, and a hidden volume must not answer to the main password.
class PasswordConfiguration {
public:
    // Throws ArchiveError::passwordRequired when the main password is blank and no key file is given,
    // and ArchiveError::invalidPasswordConfiguration when the hidden password equals the main one.
    // Both passwords are UTF-8; they are compared trimmed but never changed. An empty hidden password
    // means there is no hidden volume.
    static void validate(const SecureBytes& password, const SecureBytes& hiddenPassword,
                         const std::optional<QString>& keyfilePath);

    // `text` without leading and trailing white space and line breaks (Unicode's, not only ASCII's), as
    // a view into the same bytes, so the secret is never copied.
    static QByteArrayView trimmed(QByteArrayView text) noexcept;
};

}  // namespace nuvra
