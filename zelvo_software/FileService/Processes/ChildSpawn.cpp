#include "FileService/Processes/ChildSpawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "Core/SystemError.h"
#include "FileService/Files/UniqueFd.h"

namespace nuvra {

namespace {

// The sanitizers' own settings pass to a child (they hold no secret); nothing else of ours does unless asked.
const char* const kSanitizerVariables[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};

// Everything the child needs, built before the fork: after it, only system calls run.
struct Prepared {
    QByteArray program;
    std::vector<QByteArray> strings;
    std::vector<char*> argv;
    std::vector<char*> envp;
    std::vector<std::pair<int, int>> descriptors;
    std::vector<std::pair<int, rlim_t>> limits;
    int highest = STDERR_FILENO;  // the highest descriptor number the child is given
    std::vector<int> moved;       // the child's copies of the descriptors, sized here
};

bool listed(const QList<QByteArray>& environment, const char* name) {
    const QByteArray prefix = QByteArray(name) + '=';
    return std::any_of(environment.begin(), environment.end(),
                       [&](const QByteArray& entry) { return entry.startsWith(prefix); });
}

Prepared prepare(const ChildSpawn& spawn) {
    Prepared prepared;
    prepared.program = QFile::encodeName(spawn.program);
    QList<QByteArray> environment = spawn.environment;
    for (const char* name : kSanitizerVariables) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty() && !listed(environment, name)) environment.append(QByteArray(name) + '=' + value);
    }
    prepared.strings.push_back(prepared.program);
    for (const QByteArray& argument : spawn.arguments) prepared.strings.push_back(argument);
    const std::size_t arguments = prepared.strings.size();
    for (const QByteArray& entry : environment) prepared.strings.push_back(entry);
    for (std::size_t i = 0; i < prepared.strings.size(); ++i) {
        if (i == arguments) prepared.argv.push_back(nullptr);
        (i < arguments ? prepared.argv : prepared.envp).push_back(prepared.strings[i].data());
    }
    if (prepared.argv.size() == arguments) prepared.argv.push_back(nullptr);
    prepared.envp.push_back(nullptr);
    prepared.descriptors = spawn.descriptors;
    for (const auto& [from, to] : spawn.descriptors) prepared.highest = std::max(prepared.highest, to);
    prepared.moved.resize(spawn.descriptors.size());
    prepared.limits = spawn.limits;
    prepared.limits.emplace_back(RLIMIT_CORE, 0);
    return prepared;
}

[[noreturn]] void failInChild(int report) {
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
    ::_exit(127);
}

// Runs in the child between vfork and exec, on this process's memory: system calls only, nothing that
// allocates or locks, and no return.
[[noreturn]] void becomeChild(Prepared& prepared, pid_t parent, int report) {
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::setsid() < 0) failInChild(report);
    // Dies with its parent; a parent that died before this line is caught by the check after it.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) failInChild(report);
    if (::getppid() != parent) ::_exit(127);
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) failInChild(report);
    for (const auto& [resource, value] : prepared.limits) {
        const rlimit limit{value, value};
        if (::setrlimit(__rlimit_resource(resource), &limit) != 0) failInChild(report);
    }
    // The descriptors handed over move above every number they go to first, so no placement overwrites
    // one not yet placed; the report moves above them all.
    const int above = prepared.highest + 1;
    report = ::fcntl(report, F_DUPFD_CLOEXEC, above);
    if (report < 0) ::_exit(127);
    std::vector<int>& moved = prepared.moved;
    const std::size_t count = moved.size();
    for (std::size_t i = 0; i < count; ++i) {
        moved[i] = ::fcntl(prepared.descriptors[i].first, F_DUPFD_CLOEXEC, above);
        if (moved[i] < 0) failInChild(report);
    }
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        const int null = ::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null < 0 || ::dup2(null, stream) < 0) failInChild(report);
        if (null != stream) ::close(null);
    }
    for (std::size_t i = 0; i < count; ++i)
        if (::dup2(moved[i], prepared.descriptors[i].second) < 0) failInChild(report);
    for (std::size_t i = 0; i < count; ++i) ::close(moved[i]);
    // Nothing else of this process's passes: the numbers up to the highest that were not handed over, and
    // everything above it but the report (which goes at exec).
    for (int fd = STDERR_FILENO + 1; fd <= prepared.highest; ++fd) {
        const bool handed = std::any_of(prepared.descriptors.begin(), prepared.descriptors.end(),
                                        [fd](const auto& entry) { return entry.second == fd; });
        if (!handed) ::close(fd);
    }
    if (report > above) ::close_range(unsigned(above), unsigned(report - 1), 0);
    ::close_range(unsigned(report + 1), ~0U, 0);
    ::execve(prepared.program.constData(), prepared.argv.data(), prepared.envp.data());
    failInChild(report);
}

pid_t forkChild(Prepared& prepared) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) throw SystemError::fromErrno(errno, QStringLiteral("pipe2"));
    UniqueFd reading(pipe[0]);
    UniqueFd writing(pipe[1]);
    const pid_t parent = ::getpid();
    // As posix_spawn does: the child borrows this process's memory until its exec, so none of the parent's
    // pages is marked copy-on-write (a fork made the parent fault on each page it wrote afterwards: some tens
    // of milliseconds for each child of a pack). It changes nothing in that memory the parent reads.
    const pid_t pid = ::vfork();
    if (pid < 0) throw SystemError::fromErrno(errno, QStringLiteral("vfork"));
    if (pid == 0) becomeChild(prepared, parent, writing.get());
    writing.reset();
    // The child's program runs once the report's end closes at exec; an error number means it never did.
    int error = 0;
    ssize_t got;
    do {
        got = ::read(reading.get(), &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return pid;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    throw SystemError::fromErrno(got == sizeof error ? error : ECHILD, QStringLiteral("execve"));
}

// The thread every child is forked from. It never ends (the kernel would kill the children it forked), and
// it blocks every signal, so none of the process's is ever handled on it.
class Spawner {
public:
    static Spawner& instance() {
        static Spawner* const spawner = new Spawner;  // never destroyed: it lives as long as the process
        return *spawner;
    }

    pid_t spawn(Prepared& prepared) {
        std::packaged_task<pid_t()> task([&prepared] { return forkChild(prepared); });
        std::future<pid_t> result = task.get_future();
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(task));
        }
        m_queued.notify_one();
        return result.get();
    }

private:
    Spawner() {
        std::thread([this] { run(); }).detach();
    }

    void run() {
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, nullptr);
        for (;;) {
            std::packaged_task<pid_t()> task;
            {
                std::unique_lock lock(m_mutex);
                m_queued.wait(lock, [this] { return !m_queue.empty(); });
                task = std::move(m_queue.front());
                m_queue.pop_front();
            }
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<std::packaged_task<pid_t()>> m_queue;
};

}  // namespace

pid_t spawnChild(const ChildSpawn& spawn) {
    Prepared prepared = prepare(spawn);
    return Spawner::instance().spawn(prepared);
}

}  // namespace nuvra
