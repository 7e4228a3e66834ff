#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

#include "FileService/Temporary/TemporaryRootLock.h"
#include "FileService/Files/UniqueFd.h"

namespace nuvra {

// The private temporary root "<base>/Nuvra". The base is a per-user, disk-backed folder (working
// archives reach 32 GiB, so no tmpfs): $NUVRA_TEMP_BASE when set, else "nuvra-<uid>" in
// $XDG_CACHE_HOME or ~/.cache. Base and root must be real folders (never links) owned by this user
// with mode 0700; anything else is refused, so that no other account can read decrypted content or
// plant items in it. Outside the root only the lock file in the base is touched, and the sweep removes
// the partial vault copies that its journal records in destination folders (InFlightPartialJournal).
class TemporaryRoot {
public:
    static constexpr const char* kRootName = "Nuvra";
    // The domain of the refusal of a base or root that is not private (code 1), whose text says so.
    static constexpr const char* notPrivateDomain = "FileService.TemporaryRoot";
    // The domain of a base or root that cannot be made or opened (read-only disk, a file on its way, a
    // place no folder can be made in); the code is the failing call's errno.
    static constexpr const char* unusableDomain = "FileService.TemporaryRoot.Unusable";

    static QString basePath();
    static QString rootPath();
    // Whether paths are the root or lie below it, as written or through links in their folders (an item
    // that is itself a link is never packed): what this application put there is its own working
    // material, never a source to pack. The root is resolved once, each folder once.
    class Membership {
    public:
        Membership();
        bool holds(const QString& path);

    private:
        QString m_root;
        QString m_resolvedRoot;
        QHash<QString, bool> m_folders;
    };

    // Creates base and root as needed, checks both and attaches this process to the root.
    // Throws SystemError (notPrivateDomain when a folder is not private, else unusableDomain with the failing
    // call's errno, ELOOP for a link), naming the folder.
    static TemporaryRoot open();

    // The existing root, checked, without creating or attaching anything; nothing when it is absent or
    // not private.
    static std::optional<TemporaryRoot> openExisting() noexcept;

    int descriptor() const noexcept { return m_fd.get(); }
    const QString& path() const noexcept { return m_path; }

    // This process's attachment (only for a root made by open()).
    TemporaryRootLock* lock() const noexcept { return m_lock.get(); }

private:
    TemporaryRoot(UniqueFd fd, QString path, std::shared_ptr<TemporaryRootLock> lock)
        : m_fd(std::move(fd)), m_path(std::move(path)), m_lock(std::move(lock)) {}

    UniqueFd m_fd;
    QString m_path;
    std::shared_ptr<TemporaryRootLock> m_lock;
};

}  // namespace nuvra
