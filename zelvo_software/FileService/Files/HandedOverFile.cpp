/*
 * Keeps one process-wide slot, guarded by a mutex, which the constructor fills and the destructor
 * empties. Opening for reading looks in the slot first and goes to the file system for other
 * names. Paths are compared as plain strings, so a different spelling of the held path does not
 * match.
 */
#include "FileService/Files/HandedOverFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <mutex>

namespace nuvra {

namespace {

struct Held {
    QString path;
    UniqueFd descriptor;
    int openError = 0;
    bool held = false;
};

std::mutex heldLock;
Held& held() {
    static Held file;
    return file;
}

}  // namespace

HandedOverFile::HandedOverFile(QString path, UniqueFd descriptor, int openError) {
    // A valid descriptor overrides any openError, and an invalid one gets EBADF if no errno came
    // with it, so a held failure is not reported with errno 0.
    const int error = descriptor ? 0 : (openError != 0 ? openError : EBADF);
    const std::lock_guard lock(heldLock);
    held() = {std::move(path), std::move(descriptor), error, true};
}

HandedOverFile::~HandedOverFile() {
    const std::lock_guard lock(heldLock);
    held() = {};
}

UniqueFd HandedOverFile::openForReading(const QString& path, int flags) {
    {
        const std::lock_guard lock(heldLock);
        const Held& file = held();
        if (file.held && file.path == path) {
            if (!file.descriptor) {
                errno = file.openError;
                return UniqueFd();
            }
            // `flags` is not applied here, since a duplicate shares the status flags of the held
            // descriptor. One that cannot seek is given up as a failed open.
            UniqueFd copy(::fcntl(file.descriptor.get(), F_DUPFD_CLOEXEC, 0));
            if (copy && ::lseek(copy.get(), 0, SEEK_SET) < 0) copy.reset();
            return copy;
        }
    }
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | flags);
    } while (fd < 0 && errno == EINTR);
    return UniqueFd(fd);
}

}  // namespace nuvra
