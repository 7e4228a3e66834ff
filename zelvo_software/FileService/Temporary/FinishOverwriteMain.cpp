// nuvra-finish-overwrite FROM:SIZE ...: finishes the overwrite of nameless files a stop abandoned, and lets
// go of them, while the process that stopped ends. It answers at once (its parent waits only for that) and
// goes on in a process of its own, at the lowest priorities: bytes [FROM, SIZE) of each file are overwritten
// once with random bytes, the whole file is synced (the stopping process left the writeback of [0, FROM) to
// this one), and the file is closed, which frees its blocks.

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "FileService/Temporary/HandedOverwrite.h"

namespace {

struct Rest {
    int fd;
    std::int64_t from;
    std::int64_t size;
};

constexpr std::size_t kBlockSize = 1 << 20;

bool parse(const char* argument, Rest& rest) {
    int consumed = 0;
    return std::sscanf(argument, "%" SCNd64 ":%" SCNd64 "%n", &rest.from, &rest.size, &consumed) == 2 &&
           argument[consumed] == '\0' && rest.from >= 0 && rest.from <= rest.size;
}

void lowerPriorities() {
    ::setpriority(PRIO_PROCESS, 0, 19);
    // The lowest level of the best-effort class: the disk's other users go first, yet this one is not starved.
    constexpr int kWhoProcess = 1, kClassBestEffort = 2, kClassShift = 13, kLowestLevel = 7;
    ::syscall(SYS_ioprio_set, kWhoProcess, 0, (kClassBestEffort << kClassShift) | kLowestLevel);
}

bool fillRandom(std::vector<char>& block) {
    std::size_t filled = 0;
    while (filled < block.size()) {
        const ssize_t got = ::getrandom(block.data() + filled, block.size() - filled, 0);
        if (got < 0 && errno != EINTR) return false;
        if (got > 0) filled += std::size_t(got);
    }
    return true;
}

void finish(const Rest& rest, const std::vector<char>& block) {
    for (std::int64_t offset = rest.from; offset < rest.size;) {
        const std::size_t count = std::size_t(std::min<std::int64_t>(rest.size - offset, std::int64_t(block.size())));
        const ssize_t written = ::pwrite(rest.fd, block.data(), count, offset);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;  // what is left goes as a plain removal leaves it
        offset += written;
    }
    ::fdatasync(rest.fd);
    ::close(rest.fd);
}

// As Core/ProcessProtection does for the programs that link it: the descriptors it holds lead to decrypted
// copies, and /proc/<pid>/fd would hand them to any process of the user's that may read its entries.
void protectProcessMemory() {
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

}  // namespace

int main(int argc, char** argv) {
    protectProcessMemory();
    std::vector<Rest> rests;
    for (int i = 1; i < argc; ++i) {
        Rest rest{nuvra::handed_overwrite::kFirstFd + i - 1, 0, 0};
        if (!parse(argv[i], rest)) return 2;
        rests.push_back(rest);
    }
    // The parent waits for this process's end: the work goes on in a child, reparented when this one ends.
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child > 0) return 0;
    lowerPriorities();
    std::vector<char> block(kBlockSize);
    const bool random = fillRandom(block);
    for (const Rest& rest : rests) {
        if (random) {
            finish(rest, block);
            continue;
        }
        // Only what the stopping process overwrote: the rest is plaintext that need never reach the disk.
        if (rest.from > 0)
            ::sync_file_range(rest.fd, 0, rest.from,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        ::close(rest.fd);
    }
    return 0;
}
