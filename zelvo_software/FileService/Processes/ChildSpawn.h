#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>
#include <vector>

namespace nuvra {

// How one of our helper programs is started. The child gets nothing of its parent's but this: the
// descriptors listed (standard streams not listed are /dev/null, every other descriptor is closed), the
// environment listed plus the sanitizers' settings (ASAN_OPTIONS and the like, which hold no secret, unless
// listed here), default signal handling with nothing blocked, and the limits listed (RLIMIT_CORE is always 0).
struct ChildSpawn {
    QString program;
    // After the program's name.
    QList<QByteArray> arguments;
    // NAME=value entries.
    QList<QByteArray> environment;
    // {descriptor here, its number in the child}.
    std::vector<std::pair<int, int>> descriptors;
    // {resource, limit}: soft and hard alike, set before the program is loaded.
    std::vector<std::pair<int, rlim_t>> limits;
};

// Starts `spawn` fenced: in a session of its own (no controlling terminal, its own process group), with
// no_new_privs set, and killed (SIGKILL) when this process ends, however it ends. Every child of ours is
// started here. Any thread may call it: the fork happens on a thread of its own that lives as long as the
// process, since the kernel ties the parent's death to the thread that forked. Returns the child's pid, to
// be reaped by the caller; throws SystemError when the child cannot be made or its program cannot be run.
pid_t spawnChild(const ChildSpawn& spawn);

}  // namespace nuvra
