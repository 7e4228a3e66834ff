/*
 * Lists a folder through a duplicate of the caller's descriptor, collecting raw name bytes without
 * decoding them. An error at any step discards the names gathered so far, so a caller gets a
 * complete listing or nothing, and an empty vector means an empty folder.
 */
#include "FileService/Files/FolderNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace nuvra {

namespace {
struct FolderNamesDirCloser {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};
}  // namespace

std::optional<std::vector<QByteArray>> listFolderNames(int folderFd) noexcept {
    try {
        // fdopendir takes over the descriptor it is given, so it gets its own duplicate.
        const int duplicate = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
        if (duplicate < 0) return std::nullopt;
        std::unique_ptr<DIR, FolderNamesDirCloser> dir(::fdopendir(duplicate));
        // A failed fdopendir does not take the descriptor over, so it has to be closed by hand
        // here; after success closedir does that.
        if (!dir) {
            ::close(duplicate);
            return std::nullopt;
        }
        ::rewinddir(dir.get());  // the duplicate shares its position with folderFd

        std::vector<QByteArray> names;
        for (;;) {
            // readdir returns null both at the end and on failure; errno tells them apart only if
            // it was cleared before the call.
            errno = 0;
            const dirent* entry = ::readdir(dir.get());
            if (!entry) {
                if (errno != 0) return std::nullopt;
                break;
            }
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            names.emplace_back(entry->d_name);
        }
        return names;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace nuvra
