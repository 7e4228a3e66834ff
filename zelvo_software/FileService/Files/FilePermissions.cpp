#include "FileService/Files/FilePermissions.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "FileService/Files/ItemLocation.h"

namespace nuvra {

void FilePermissions::restrictToOwner(const QString& path) noexcept {
    try {
        const ItemLocation location = ItemLocation::open(path);
        struct stat status {};
        if (::fstatat(location.folder.get(), location.name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            S_ISLNK(status.st_mode))
            return;  // a link's mode means nothing, and its target is not ours to change
        ::fchmodat(location.folder.get(), location.name.constData(), S_ISDIR(status.st_mode) ? 0700 : 0600,
                   AT_SYMLINK_NOFOLLOW);
    } catch (...) {
    }
}

}  // namespace nuvra
