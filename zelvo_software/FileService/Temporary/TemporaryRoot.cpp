#include "FileService/Temporary/TemporaryRoot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "Core/FailedItem.h"
#include "Core/SystemError.h"

namespace nuvra {

namespace {

// Opens the folder `name` below `parentFd` without following a link and checks that it is private:
// a folder owned by the effective user with mode 0700. A folder made here is set to 0700 whatever
// the umask says.
UniqueFd openPrivateFolder(int parentFd, const QByteArray& name, bool create, const QString& path) {
    bool created = false;
    if (create) {
        if (::mkdirat(parentFd, name.constData(), 0700) == 0)
            created = true;
        else if (errno != EEXIST)
            throwAboutItem(SystemError::fromErrno(errno, QStringLiteral("create %1").arg(path)), path);
    }
    UniqueFd folder(::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) throwAboutItem(SystemError::fromErrno(errno, QStringLiteral("open %1").arg(path)), path);
    if (created) ::fchmod(folder.get(), 0700);

    struct stat status {};
    if (::fstat(folder.get(), &status) != 0)
        throwAboutItem(SystemError::fromErrno(errno, QStringLiteral("fstat %1").arg(path)), path);
    // Named, and in words of its own: it is not a permission problem of the destination, nor ours to fix.
    if (status.st_uid != ::geteuid() || (status.st_mode & 07777) != 0700)
        throwAboutItem(SystemError(QString::fromLatin1(TemporaryRoot::notPrivateDomain), 1,
                                   QStringLiteral("%1 is not a private folder of this user").arg(path)),
                       path);
    return folder;
}

// Creates the missing ancestors of `path` (mode 0700, as a cache folder should be) and opens its parent as a
// location (O_PATH).
UniqueFd openParent(const QString& path, bool create) {
    const QString parent = QDir::cleanPath(path + QStringLiteral("/.."));
    if (create) {
        // Build from the top so that each new folder gets 0700; existing ones are left as they are.
        QString prefix;
        const QStringList parts = parent.split(u'/', Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            prefix += u'/' + part;
            if (::mkdir(QFile::encodeName(prefix).constData(), 0700) != 0 && errno != EEXIST)
                throwAboutItem(SystemError::fromErrno(errno, QStringLiteral("create %1").arg(prefix)), prefix);
        }
    }
    // Only a place to make and open the base in: a reading child's fence lets it read its base, not the
    // folder around it.
    UniqueFd folder(::open(QFile::encodeName(parent).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder) throwAboutItem(SystemError::fromErrno(errno, QStringLiteral("open %1").arg(parent)), parent);
    return folder;
}

QString cacheFolder() {
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    if (QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.cache"));
}

}  // namespace

QString TemporaryRoot::basePath() {
    const QString override = qEnvironmentVariable("NUVRA_TEMP_BASE");
    if (!override.isEmpty()) return QDir::cleanPath(QDir::current().absoluteFilePath(override));
    return cacheFolder() + QStringLiteral("/nuvra-%1").arg(::geteuid());
}

QString TemporaryRoot::rootPath() { return basePath() + u'/' + QLatin1String(kRootName); }

namespace {

bool isWithin(const QString& candidate, const QString& root) {
    return !candidate.isEmpty() && !root.isEmpty() && (candidate == root || candidate.startsWith(root + u'/'));
}

}  // namespace

TemporaryRoot::Membership::Membership() : m_root(rootPath()), m_resolvedRoot(QFileInfo(m_root).canonicalFilePath()) {
    if (m_resolvedRoot.isEmpty()) m_resolvedRoot = m_root;
}

bool TemporaryRoot::Membership::holds(const QString& path) {
    const QString written = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    if (isWithin(written, m_root) || isWithin(written, m_resolvedRoot)) return true;
    const QString folder = QFileInfo(written).absolutePath();
    const auto known = m_folders.constFind(folder);
    if (known != m_folders.constEnd()) return *known;
    // A link on the way to the item leads to the same place.
    const bool inside = isWithin(QFileInfo(folder).canonicalFilePath(), m_resolvedRoot);
    m_folders.insert(folder, inside);
    return inside;
}

TemporaryRoot TemporaryRoot::open() {
    const QString base = basePath();
    try {
        if (base == QStringLiteral("/")) throw SystemError::fromErrno(EINVAL, QStringLiteral("temporary base /"));
        const UniqueFd parent = openParent(base, true);
        const UniqueFd baseFolder =
            openPrivateFolder(parent.get(), QFile::encodeName(QDir(base).dirName()), true, base);
        std::shared_ptr<TemporaryRootLock> lock = TemporaryRootLock::attach(baseFolder.get());
        const QString root = base + u'/' + QLatin1String(kRootName);
        UniqueFd rootFolder = openPrivateFolder(baseFolder.get(), kRootName, true, root);
        return TemporaryRoot(std::move(rootFolder), root, std::move(lock));
    } catch (const SystemError& error) {
        // Told apart from a destination's failure of the same errno: the message names the temporary folder.
        if (error.domain() == QLatin1String(notPrivateDomain)) throw;
        throwAboutItem(SystemError(QString::fromLatin1(unusableDomain), error.code(), error.text()),
                       failedItemPath(error).value_or(base));
    }
}

std::optional<TemporaryRoot> TemporaryRoot::openExisting() noexcept {
    try {
        const QString base = basePath();
        if (base == QStringLiteral("/")) return std::nullopt;
        const UniqueFd parent = openParent(base, false);
        const UniqueFd baseFolder =
            openPrivateFolder(parent.get(), QFile::encodeName(QDir(base).dirName()), false, base);
        const QString root = base + u'/' + QLatin1String(kRootName);
        UniqueFd rootFolder = openPrivateFolder(baseFolder.get(), kRootName, false, root);
        return TemporaryRoot(std::move(rootFolder), root, nullptr);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace nuvra
