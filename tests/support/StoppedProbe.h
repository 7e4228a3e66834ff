#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace nuvra::testsupport {

// Starts `args` (the program first) and waits until it stops itself (SIGSTOP); its pid, or -1 when it ended
// or never stopped (the reason is in the test's failures).
inline pid_t runUntilStopped(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (const int spawned = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ); spawned != 0) {
        ADD_FAILURE() << "posix_spawn: " << spawned;
        return -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, WUNTRACED) < 0) {
    }
    if (WIFSTOPPED(status)) return pid;
    ADD_FAILURE() << args[0] << " ended before it stopped (status " << status << ")";
    return -1;
}

// Continues the stopped `pid` and waits until it stops itself again; false when it ended instead.
inline bool continueUntilStopped(pid_t pid) {
    if (::kill(pid, SIGCONT) != 0) return false;
    int status = 0;
    while (::waitpid(pid, &status, WUNTRACED) < 0) {
    }
    if (WIFSTOPPED(status)) return true;
    ADD_FAILURE() << "the probe ended before it stopped again (status " << status << ")";
    return false;
}

inline void killAndReap(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// While it lives, this process adopts the orphans among its descendants (a helper's detached part), so that a
// test finds them by their parent.
class AdoptingOrphans {
public:
    AdoptingOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~AdoptingOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    AdoptingOrphans(const AdoptingOrphans&) = delete;
    AdoptingOrphans& operator=(const AdoptingOrphans&) = delete;

    // A child of this process running the program `name` (compared by the first 15 bytes, as /proc shows it),
    // waited for up to `limit`; -1 when none came.
    static pid_t child(const QByteArray& name, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        const QByteArray ours = QByteArray::number(::getpid());
        for (;;) {
            for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
                if (!stat.open(QIODevice::ReadOnly)) continue;
                // "pid (name) state ppid ..."; the name may hold spaces and brackets, so from the last ')'.
                const QByteArray line = stat.readAll();
                const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
                if (open < 0 || close < open) continue;
                const QList<QByteArray> rest = line.mid(close + 2).split(' ');
                if (rest.size() > 1 && rest[1] == ours &&
                    name.left(15) == line.mid(open + 1, close - open - 1).left(15))
                    return pid_t(entry.toInt());
            }
            if (std::chrono::steady_clock::now() > end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

}  // namespace nuvra::testsupport
