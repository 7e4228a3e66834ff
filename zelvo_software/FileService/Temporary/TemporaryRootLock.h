#pragma once

#include <QtGlobal>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "FileService/Files/UniqueFd.h"

namespace nuvra {

// Which running instances use a temporary root. Each instance holds a shared lock on "Nuvra.lock" in the
// private base for as long as it runs; a sweep of the root needs that lock exclusively. So an instance
// never sweeps while another one is attached, and one that starts during a sweep waits until the sweep
// ends before it hands out anything. Open-file-description locks: a second attachment, even in the same
// process, counts as another instance.
class TemporaryRootLock {
public:
    static constexpr const char* kFileName = "Nuvra.lock";

    // Opens (creating it 0600 if needed) the lock file in the base folder open at `baseFd` and takes the
    // shared lock, waiting while a sweep holds it. Throws SystemError.
    explicit TemporaryRootLock(int baseFd);

    // This process's attachment to the base folder open at `baseFd`, made on first use and kept until
    // exit; made again when the lock file has been replaced. Throws SystemError.
    static std::shared_ptr<TemporaryRootLock> attach(int baseFd);

    // Holds the lock exclusively while it lives; sweeps within this process run one at a time.
    class Sweep {
    public:
        Sweep(Sweep&& other) noexcept
            : m_owner(std::exchange(other.m_owner, nullptr)), m_guard(std::move(other.m_guard)) {}
        Sweep& operator=(Sweep&&) = delete;
        ~Sweep();

    private:
        friend class TemporaryRootLock;
        Sweep(TemporaryRootLock* owner, std::unique_lock<std::mutex> guard) noexcept
            : m_owner(owner), m_guard(std::move(guard)) {}
        TemporaryRootLock* m_owner;
        std::unique_lock<std::mutex> m_guard;
    };

    // A sweep when no other instance is attached; nothing otherwise.
    std::optional<Sweep> trySweep();

private:
    bool isCurrent(int baseFd) const noexcept;
    bool setLock(short type, bool wait) noexcept;

    UniqueFd m_fd;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    // Threading: the exclusive file lock belongs to the shared open file description, so it does not
    // keep two threads of this process apart; this mutex does, for the life of a Sweep.
    std::mutex m_sweepMutex;
};

}  // namespace nuvra
