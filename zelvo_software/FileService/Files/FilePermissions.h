#pragma once

#include <QString>

namespace nuvra {

struct FilePermissions {
    // Mode 0700 for a folder, 0600 for anything else; a symbolic link and every failure are left alone.
    static void restrictToOwner(const QString& path) noexcept;
};

}  // namespace nuvra
