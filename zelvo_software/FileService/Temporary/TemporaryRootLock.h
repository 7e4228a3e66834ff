#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <map>
#include <memory>
#include <mutex>

#include "FileService/Files/UniqueFd.h"

namespace nuvra {

// Which running instances use a temporary root. Each instance holds an exclusive lock on a file of its own in the
// private base, "Nuvra.<tag>.lock", for as long as it runs; its tag (8 hex digits, one a process) starts the UUID
// of every item and journal record it names. So a sweep tells each item's instance apart: one whose lock is free
// (or whose lock file is gone) has ended, and its items go whatever else runs; a running one's are left alone.
// Open-file-description locks: a process's lock goes with it however it ends. An instance that ends by returning
// or exit() removes its own lock file; a sweep removes those of instances that were killed.
class TemporaryRootLock {
public:
    static constexpr qsizetype kTagLength = 8;

    // This process's tag, upper-case hex; a forked child gets one of its own.
    static QString instanceTag();
    // A fresh UUID, upper case, that starts with this process's tag.
    static QString taggedUuid();
    // Whether the UUID `uuid` was named by the instance of `tag`.
    static bool isNamedBy(QStringView uuid, QStringView tag) noexcept;

    // Opens (creating it 0600 if needed) the lock file of `tag` in the base folder open at `baseFd` and locks it,
    // waiting a while for a sweep that holds it. Throws SystemError.
    TemporaryRootLock(int baseFd, const QString& tag);

    // This process's attachment to the base folder open at `baseFd`, made on first use and kept until exit;
    // made again when its lock file has been replaced. Throws SystemError.
    static std::shared_ptr<TemporaryRootLock> attach(int baseFd);

    // What one sweep finds of the instances that named the items it meets. It holds the lock of each ended one it
    // met, so that none starts again with that tag meanwhile, and removes their lock files at its end. Sweeps
    // within this process run one at a time.
    class Sweep {
    public:
        explicit Sweep(const TemporaryRootLock& attachment);
        ~Sweep();
        Sweep(const Sweep&) = delete;
        Sweep& operator=(const Sweep&) = delete;

        // Whether the instance that named the UUID `uuid` has ended (never this process's own).
        bool hasEnded(QStringView uuid);
        // Meets every instance whose lock file is in the base, so that the files of those that have ended go too.
        void meetEveryInstance();

    private:
        struct Found {
            bool ended = false;
            UniqueFd lockFile;  // an ended instance's, held, when it had one
        };
        std::unique_lock<std::mutex> m_guard;
        int m_baseFd;
        std::map<QString, Found> m_found;  // by tag
    };

private:
    bool isCurrent() const noexcept;
    // At this process's end: its lock file goes while it still holds the lock, so no other instance's goes.
    static void removeOwnLockFiles() noexcept;

    UniqueFd m_baseFd;
    UniqueFd m_fd;
    QString m_tag;
};

}  // namespace nuvra
