#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// A folder for this user's sockets, inside the session's runtime folder ($XDG_RUNTIME_DIR). Both the
// runtime folder and ours must be real folders (never a link), owned by this user and closed to
// everyone else; anything else is refused rather than trusted.
class PrivateRuntimeFolder {
public:
    // The folder `name` inside `base` (created with mode 0700 when missing), or nothing when either
    // fails the checks. An empty base means the session's runtime folder.
    static std::optional<QString> ensure(const QString& name, const QString& base = QString());
};

}  // namespace nuvra
