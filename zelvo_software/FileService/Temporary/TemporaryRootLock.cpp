#include "FileService/Temporary/TemporaryRootLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "Core/SystemError.h"

namespace nuvra {

TemporaryRootLock::TemporaryRootLock(int baseFd)
    : m_fd(::openat(baseFd, kFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600)) {
    if (!m_fd) throw SystemError::fromErrno(errno, QStringLiteral("open %1").arg(QLatin1String(kFileName)));
    struct stat status {};
    if (::fstat(m_fd.get(), &status) != 0) throw SystemError::fromErrno(errno, QStringLiteral("fstat lock file"));
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
        throw SystemError::fromErrno(EPERM, QStringLiteral("lock file %1 is not ours").arg(QLatin1String(kFileName)));
    m_device = quint64(status.st_dev);
    m_inode = quint64(status.st_ino);
    if (!setLock(F_RDLCK, true)) throw SystemError::fromErrno(errno, QStringLiteral("lock temporary root"));
}

std::shared_ptr<TemporaryRootLock> TemporaryRootLock::attach(int baseFd) {
    // Threading: one attachment per base and process, kept in this process-wide map. It has to be shared:
    // each attachment is an open file description of its own, and a second one held by this process
    // would count as another instance and keep this process's own sweeps from ever running. Keyed by
    // the base folder itself (the base can move with NUVRA_TEMP_BASE; two spellings of one path make no
    // second attachment). Any worker thread may open the root, so the mutex guards the map; it is held
    // only for the lookup and, on first use, the open of the lock file, never during a sweep.
    static std::mutex mutex;
    static std::map<std::pair<quint64, quint64>, std::shared_ptr<TemporaryRootLock>> attachments;

    struct stat base {};
    if (::fstat(baseFd, &base) != 0) throw SystemError::fromErrno(errno, QStringLiteral("fstat temporary base"));
    const std::lock_guard lock(mutex);
    std::shared_ptr<TemporaryRootLock>& attachment = attachments[{quint64(base.st_dev), quint64(base.st_ino)}];
    if (!attachment || !attachment->isCurrent(baseFd)) attachment = std::make_shared<TemporaryRootLock>(baseFd);
    return attachment;
}

bool TemporaryRootLock::isCurrent(int baseFd) const noexcept {
    struct stat status {};
    return ::fstatat(baseFd, kFileName, &status, AT_SYMLINK_NOFOLLOW) == 0 && quint64(status.st_dev) == m_device &&
           quint64(status.st_ino) == m_inode;
}

bool TemporaryRootLock::setLock(short type, bool wait) noexcept {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = 0;
    request.l_len = 0;
    for (;;) {
        // A failed conversion leaves the lock already held in place.
        if (::fcntl(m_fd.get(), wait ? F_OFD_SETLKW : F_OFD_SETLK, &request) == 0) return true;
        if (errno != EINTR) return false;
    }
}

std::optional<TemporaryRootLock::Sweep> TemporaryRootLock::trySweep() {
    std::unique_lock guard(m_sweepMutex);
    if (!setLock(F_WRLCK, false)) return std::nullopt;
    return Sweep(this, std::move(guard));
}

TemporaryRootLock::Sweep::~Sweep() {
    if (m_owner) m_owner->setLock(F_RDLCK, true);
}

}  // namespace nuvra
