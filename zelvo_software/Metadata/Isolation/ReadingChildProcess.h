#pragma once

#include <sys/types.h>

#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>

#include "Core/CancellationToken.h"
#include "Metadata/Isolation/ReadingChildLimits.h"
#include "Metadata/Isolation/ReadingChildProtocol.h"

namespace nuvra {

// One child that reads files from outside, as its parent sees it: started through spawnChild (a cleared
// environment, a session of its own, killed with its parent), under hard limits on its memory, its processor
// time over its life and the size of a file it writes, with an owner-only work folder in the temporary root as
// its own temporary base, the one place its fence lets it write. It answers one request at a time. A child that ends a
// request in any other way than by answering is stopped and must be dropped: its work folder goes with it.
class ReadingChildProcess {
public:
    // What each child's work folder in the temporary root is named after (whichever program it runs).
    static constexpr QLatin1StringView kWorkFolderPrefix{"reading-child"};
    // Returns once the child is ready for a request, so that its start counts in no file's time; it may
    // write files of at most `writableBytes`. Throws SystemError when the work folder, the socket or the
    // process cannot be made or the child does not greet in time or greets as a child of another build or as
    // another program than `settings.program`'s file name, TaskCancelled when `token` is cancelled meanwhile.
    static std::unique_ptr<ReadingChildProcess> start(const ReadingChildSettings& settings,
                                                      const CancellationToken& token, std::uint64_t writableBytes);
    ~ReadingChildProcess();
    ReadingChildProcess(const ReadingChildProcess&) = delete;
    ReadingChildProcess& operator=(const ReadingChildProcess&) = delete;

    // notStarted: no child could be started for the request (its program missing, silent, or of another build).
    enum class Ending { answered, died, timedOut, cancelled, notStarted };
    struct Exchange {
        Ending ending = Ending::died;
        ChildAnswer answer;
    };
    // Sends the request, with the file it asks about opened and handed over, and waits for the answer, the
    // sending and the waiting together at most `wallClock`, looking at `token` as it waits; the
    // processor-time limit starts again with the request. Stops the child unless it answered. A scrub's
    // copy is written in the work folder and, when the child made one, renamed to the request's output path
    // (a failure to do so is answered as the SystemError it is).
    Exchange exchange(const ChildRequest& request, std::chrono::milliseconds wallClock, const CancellationToken& token);

    // Ends its request from another thread while its owner waits on it: the socket is shut, so the owner's
    // wait ends at once and it stops the child. Safe while the owner holds it.
    void interrupt() const noexcept;

    // Whether it can take another request: running, its work folder still there, a file's processor time
    // left of its life's.
    bool isUsable();
    pid_t processId() const noexcept { return m_pid; }
    // Its end of the socket, which the child's end closes (for watching it while it waits).
    int socketDescriptor() const noexcept { return m_socket; }
    // The largest file it may write.
    std::uint64_t writableBytes() const noexcept { return m_writableBytes; }
    // What of its fence held, as it said in its greeting.
    const ChildFence& fence() const noexcept { return m_fence; }
    const QString& workFolder() const noexcept { return m_workFolder; }

private:
    using Deadline = std::chrono::steady_clock::time_point;

    ReadingChildProcess(QString workFolder, QString program, ReadingChildLimits limits, std::uint64_t writableBytes)
        : m_workFolder(std::move(workFolder)),
          m_program(std::move(program)),
          m_limits(limits),
          m_writableBytes(writableBytes) {}

    void spawn(const ReadingChildSettings& settings);
    Exchange waitForAnswer(const ChildRequest& request, Deadline deadline, const CancellationToken& token);
    enum class Wait { ready, timedOut, cancelled, failed };
    // Until the socket is ready for `events` (or shut), `deadline` passes, or `token` is cancelled.
    Wait awaitSocket(short events, Deadline deadline, const CancellationToken& token) const;
    // One framed message by `deadline`; nothing (and the child stopped) otherwise, `ending` saying why.
    std::optional<QByteArray> receive(Deadline deadline, const CancellationToken& token, Ending& ending);
    void awaitReadiness(const CancellationToken& token);
    static void takeCopy(const QString& copyPath, const QString& destinationPath, ChildAnswer& answer);
    // The processor time it has used, in whole seconds; nothing once it cannot be read.
    std::optional<std::int64_t> processorSecondsUsed() const;
    void armProcessorTime() const;
    // SIGTERM, the grace, then SIGKILL; reaps the child. Idempotent.
    void stop() noexcept;
    bool reapWithin(std::chrono::milliseconds wait) noexcept;

    QString m_workFolder;
    QString m_program;  // the file name it greets with
    ReadingChildLimits m_limits;
    std::uint64_t m_writableBytes;
    int m_socket = -1;
    pid_t m_pid = -1;
    ChildFence m_fence;
};

}  // namespace nuvra
