#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "FileService/Files/UniqueFd.h"
#include "Metadata/Isolation/ReadingChildProcess.h"

namespace nuvra {

// A pool's own thread for what must not hold up the pool's callers (the window's thread among them): it ends
// the children handed to it (each at the end of its input, or killed after its grace, then reaped, its work
// folder removed), joins the finished threads handed to it, and watches the idle children, so that one that
// dies while it waits for a request is reaped at once rather than at the next request or the application's
// end. Threading: its mutex guards what it was handed and the list it watches; it calls `takeIdle` holding
// none of them, and every other call returns at once.
class ReadingChildReaper {
public:
    // `takeIdle(pid)` lets go of the idle child of that pid, which has ended (or said something unasked);
    // nothing when it is no longer idle.
    using TakeIdle = std::function<std::unique_ptr<ReadingChildProcess>(pid_t)>;
    explicit ReadingChildReaper(TakeIdle takeIdle);
    // Ends what it was handed, and returns once it is done.
    ~ReadingChildReaper();
    ReadingChildReaper(const ReadingChildReaper&) = delete;
    ReadingChildReaper& operator=(const ReadingChildReaper&) = delete;

    void end(std::unique_ptr<ReadingChildProcess> process);
    void join(std::thread thread);
    // The idle children, each by its pid and its socket (which the child's end closes): replaces the last list.
    void watch(std::vector<std::pair<pid_t, int>> idle);

private:
    void run();
    void wake() const;

    TakeIdle m_takeIdle;
    UniqueFd m_wake;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<ReadingChildProcess>> m_ending;
    std::vector<std::thread> m_finished;
    std::vector<std::pair<pid_t, int>> m_idle;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace nuvra
