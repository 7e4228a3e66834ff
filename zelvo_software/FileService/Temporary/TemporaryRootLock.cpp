#include "FileService/Temporary/TemporaryRootLock.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include "Core/SystemError.h"
#include "FileService/Files/FolderNames.h"

namespace nuvra {

namespace {

// How long an attachment waits for a sweep that holds its tag's lock (an ended instance's, being taken).
constexpr std::chrono::seconds kSweepWaitAtMost{10};
constexpr std::chrono::milliseconds kSweepWaitStep{10};

constexpr QByteArrayView kLockPrefix = "Nuvra.", kLockSuffix = ".lock";

QByteArray lockFileName(QStringView tag) {
    return kLockPrefix.toByteArray() + tag.toLatin1() + kLockSuffix.toByteArray();
}

bool lockExclusively(int fd) noexcept {
    struct flock request {};
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &request) == 0) return true;
        if (errno != EINTR) return false;
    }
}

bool isLinkedAt(int folderFd, const QByteArray& name, int fd) noexcept {
    struct stat named {
    }, opened{};
    return ::fstatat(folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

struct Instance {
    std::mutex mutex;
    pid_t pid = 0;
    QString tag;
    std::map<std::pair<quint64, quint64>, std::shared_ptr<TemporaryRootLock>> attachments;
    bool removalAtExitRegistered = false;  // inherited by a forked child, which removes none of its parent's
};

Instance& instance() {
    static Instance* const made = new Instance;  // never destroyed: attachments last until the process ends
    return *made;
}

// Under instance().mutex: a forked child starts over, as an instance of its own.
void becomeThisProcess(Instance& state) {
    if (state.pid == ::getpid()) return;
    quint32 random = 0;
    while (::getrandom(&random, sizeof random, 0) != sizeof random) {
    }
    state.pid = ::getpid();
    state.tag = QStringLiteral("%1").arg(random, int(TemporaryRootLock::kTagLength), 16, QLatin1Char('0')).toUpper();
    // The parent's locks are its own: closing our copies of them here releases nothing.
    state.attachments.clear();
}

}  // namespace

QString TemporaryRootLock::instanceTag() {
    Instance& state = instance();
    const std::lock_guard lock(state.mutex);
    becomeThisProcess(state);
    return state.tag;
}

QString TemporaryRootLock::taggedUuid() {
    return instanceTag() + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().sliced(kTagLength);
}

bool TemporaryRootLock::isNamedBy(QStringView uuid, QStringView tag) noexcept {
    return uuid.size() >= kTagLength && uuid.first(kTagLength).compare(tag, Qt::CaseInsensitive) == 0;
}

TemporaryRootLock::TemporaryRootLock(int baseFd, const QString& tag)
    : m_baseFd(::fcntl(baseFd, F_DUPFD_CLOEXEC, 0)), m_tag(tag) {
    if (!m_baseFd) throw SystemError::fromErrno(errno, QStringLiteral("dup temporary base"));
    const QByteArray name = lockFileName(tag);
    const auto end = std::chrono::steady_clock::now() + kSweepWaitAtMost;
    for (;;) {
        m_fd.reset(::openat(baseFd, name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        if (!m_fd) throw SystemError::fromErrno(errno, QStringLiteral("open %1").arg(QLatin1String(name)));
        struct stat status {};
        if (::fstat(m_fd.get(), &status) != 0) throw SystemError::fromErrno(errno, QStringLiteral("fstat lock file"));
        if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
            throw SystemError::fromErrno(EPERM, QStringLiteral("lock file %1 is not ours").arg(QLatin1String(name)));
        // A sweep that found the file unlocked removes it before it lets go: then it is made again.
        const bool locked = lockExclusively(m_fd.get());
        if (!locked && errno != EAGAIN && errno != EACCES)
            throw SystemError::fromErrno(errno, QStringLiteral("lock temporary root"));
        if (locked && isLinkedAt(baseFd, name, m_fd.get())) return;
        if (std::chrono::steady_clock::now() > end)
            throw SystemError::fromErrno(EBUSY, QStringLiteral("lock %1").arg(QLatin1String(name)));
        std::this_thread::sleep_for(kSweepWaitStep);
    }
}

std::shared_ptr<TemporaryRootLock> TemporaryRootLock::attach(int baseFd) {
    // Threading: one attachment per base and process, kept in this process-wide map: keyed by the base folder
    // itself (the base can move with NUVRA_TEMP_BASE; two spellings of one path make no second attachment). Any
    // worker thread may open the root, so the mutex guards the map; it is held only for the lookup and, on
    // first use, the lock of the file, never during a sweep.
    struct stat base {};
    if (::fstat(baseFd, &base) != 0) throw SystemError::fromErrno(errno, QStringLiteral("fstat temporary base"));
    Instance& state = instance();
    const std::lock_guard lock(state.mutex);
    becomeThisProcess(state);
    std::shared_ptr<TemporaryRootLock>& attachment = state.attachments[{quint64(base.st_dev), quint64(base.st_ino)}];
    if (!attachment || !attachment->isCurrent()) attachment = std::make_shared<TemporaryRootLock>(baseFd, state.tag);
    if (!std::exchange(state.removalAtExitRegistered, true)) std::atexit(removeOwnLockFiles);
    return attachment;
}

void TemporaryRootLock::removeOwnLockFiles() noexcept {
    Instance& state = instance();
    // A thread that holds the map at the end is left to it: a later sweep takes the file.
    const std::unique_lock lock(state.mutex, std::try_to_lock);
    if (!lock.owns_lock() || state.pid != ::getpid()) return;
    for (const auto& [base, attachment] : state.attachments)
        if (attachment && attachment->isCurrent())
            ::unlinkat(attachment->m_baseFd.get(), lockFileName(attachment->m_tag).constData(), 0);
}

bool TemporaryRootLock::isCurrent() const noexcept {
    return isLinkedAt(m_baseFd.get(), lockFileName(m_tag), m_fd.get());
}

TemporaryRootLock::Sweep::Sweep(const TemporaryRootLock& attachment) : m_baseFd(attachment.m_baseFd.get()) {
    static std::mutex sweeping;
    m_guard = std::unique_lock(sweeping);
    m_found.emplace(attachment.m_tag, Found{});
}

bool TemporaryRootLock::Sweep::hasEnded(QStringView uuid) {
    const QString tag = uuid.first(std::min(uuid.size(), kTagLength)).toString().toUpper();
    const auto known = m_found.find(tag);
    if (known != m_found.end()) return known->second.ended;
    Found found;
    UniqueFd lockFile(::openat(m_baseFd, lockFileName(tag).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!lockFile) {
        found.ended = errno == ENOENT;  // its instance ended, and a sweep took the file
    } else if (lockExclusively(lockFile.get())) {
        found = Found{true, std::move(lockFile)};
    }
    return m_found.emplace(tag, std::move(found)).first->second.ended;
}

void TemporaryRootLock::Sweep::meetEveryInstance() {
    const auto isTag = [](QByteArrayView tag) {
        return std::all_of(tag.begin(), tag.end(),
                           [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
    };
    for (const QByteArray& name : listFolderNames(m_baseFd).value_or(std::vector<QByteArray>{})) {
        if (name.size() != kLockPrefix.size() + kTagLength + kLockSuffix.size() || !name.startsWith(kLockPrefix) ||
            !name.endsWith(kLockSuffix))
            continue;
        const QByteArrayView tag = QByteArrayView(name).sliced(kLockPrefix.size(), kTagLength);
        if (isTag(tag)) hasEnded(QString::fromLatin1(tag));
    }
}

TemporaryRootLock::Sweep::~Sweep() {
    for (const auto& [tag, found] : m_found) {
        const QByteArray name = lockFileName(tag);
        if (found.lockFile && isLinkedAt(m_baseFd, name, found.lockFile.get()))
            ::unlinkat(m_baseFd, name.constData(), 0);
    }
}

}  // namespace nuvra
