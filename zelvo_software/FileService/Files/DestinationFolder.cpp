#include "FileService/Files/DestinationFolder.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <optional>

#include "Core/FailedItem.h"
#include "Core/SystemError.h"

namespace nuvra {

namespace {

// The first item on the way to `path` (from the root down) that no folder can be made under, and why: a
// link to nothing or a loop of links (`path` itself included), a file above `path`; nothing when every
// existing item on the way is a folder or a link to one. A file at `path` itself keeps the file system's own
// "exists".
std::optional<std::pair<QString, DestinationFolder::Problem>> obstacle(const QString& path) {
    const QStringList components = QDir::cleanPath(QDir(path).absolutePath()).split(u'/', Qt::SkipEmptyParts);
    QString prefix;
    for (qsizetype i = 0; i < components.size(); ++i) {
        prefix += u'/' + components[i];
        const QByteArray name = QFile::encodeName(prefix);
        struct stat own {};
        if (::lstat(name.constData(), &own) != 0) return std::nullopt;  // missing from here down: made
        struct stat target {};
        if (::stat(name.constData(), &target) != 0) {
            if (S_ISLNK(own.st_mode) && errno == ELOOP) return std::pair(prefix, DestinationFolder::linkLoop);
            if (S_ISLNK(own.st_mode) && (errno == ENOENT || errno == ENOTDIR))
                return std::pair(prefix, DestinationFolder::danglingLink);
            return std::nullopt;
        }
        if (!S_ISDIR(target.st_mode) && i + 1 < components.size())
            return std::pair(prefix, DestinationFolder::notAFolder);
    }
    return std::nullopt;
}

[[noreturn]] void throwObstacle(const std::pair<QString, DestinationFolder::Problem>& found, const QString& path) {
    throwAboutItem(SystemError(QString::fromLatin1(DestinationFolder::errorDomain), found.second, found.first), path);
}

}  // namespace

void DestinationFolder::make(const QString& path) {
    errno = 0;
    if (QDir().mkpath(path)) return;
    // mkpath keeps its reason to itself: the last step, tried again, gives it.
    const int error = ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 ? 0 : (errno ? errno : EACCES);
    if (error == 0) return;
    if (const auto found = obstacle(path)) throwObstacle(*found, path);
    throwAboutItem(SystemError::fromErrno(error, QStringLiteral("mkdir")), path);
}

void DestinationFolder::requireExisting(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return;
        throwObstacle({path, notAFolder}, path);
    }
    const int error = errno;
    if (error != ENOENT && error != ENOTDIR && error != ELOOP)
        throwAboutItem(SystemError::fromErrno(error, QStringLiteral("stat")), path);
    if (const auto found = obstacle(path)) throwObstacle(*found, path);
    throwAboutItem(SystemError(QString::fromLatin1(missingDomain), error,
                               SystemError::fromErrno(error, QStringLiteral("stat")).text()),
                   path);
}

void DestinationFolder::rethrowNamingFullDisk(const QString& path) {
    try {
        throw;
    } catch (const SystemError& error) {
        const std::optional<QString> item = failedItemPath(error);
        const bool inside = !item || *item == path || item->startsWith(path + u'/');
        if (error.domain() == QLatin1String("POSIX") && error.code() == ENOSPC && inside)
            throwAboutItem(SystemError(error), path);
        throw;
    }
}

}  // namespace nuvra
