/*
 * Walks a folder tree depth first, handing each item to the visitor before anything inside it. The
 * visitor's answer decides whether a folder is entered, and each subfolder is opened relative to
 * its parent's descriptor, so one descriptor stays open per level. A top folder that cannot be
 * opened makes walk() return false, while later failures to open or list a folder throw.
 */
#include "FileService/Files/DirectoryWalker.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <memory>

#include "Core/FailedItem.h"
#include "Core/SystemError.h"

namespace nuvra {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

// `root`: the walked folder, for naming the folder a failure is about.
void walkOpen(int descriptor, const QString& root, const QString& prefix, const DirectoryWalker::Visitor& visitor) {
    const auto folderPath = [&] { return prefix.isEmpty() ? root : root + u'/' + prefix; };
    DirPtr dir(::fdopendir(descriptor));
    if (!dir) {
        // Saved first because close() may change errno.
        const int error = errno;
        ::close(descriptor);
        throwAboutItem(SystemError::fromErrno(error, QStringLiteral("fdopendir")), folderPath());
    }
    const int dirfd = ::dirfd(dir.get());
    for (;;) {
        // readdir returns null both at the end and on failure; only a changed errno tells them
        // apart.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0) throwAboutItem(SystemError::fromErrno(errno, QStringLiteral("readdir")), folderPath());
            return;
        }
        const QByteArray encoded(entry->d_name);
        if (encoded == "." || encoded == "..") continue;
        DirectoryWalker::Item item;
        item.encodedName = encoded;
        item.name = QFile::decodeName(encoded);
        item.relativePath = prefix.isEmpty() ? item.name : prefix + u'/' + item.name;
        item.status = ItemStatus::of(dirfd, encoded);
        // Owned by `dir` and closed when this call ends, so a visitor must neither close it nor
        // keep it.
        item.parentDescriptor = dirfd;
        const bool descend = visitor(item);
        if (!descend || !item.status.isDirectory()) continue;
        // O_NOFOLLOW makes the open fail if a link has taken the folder's place since its status
        // was read.
        const int child = ::openat(dirfd, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0)
            throwAboutItem(SystemError::fromErrno(errno, QStringLiteral("open")), root + u'/' + item.relativePath);
        walkOpen(child, root, item.relativePath, visitor);
    }
}

}  // namespace

bool DirectoryWalker::walk(const QString& folder, const Visitor& visitor) {
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    walkOpen(descriptor, folder, QString(), visitor);
    return true;
}

}  // namespace nuvra
