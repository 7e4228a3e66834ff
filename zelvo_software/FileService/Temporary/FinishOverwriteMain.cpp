// nuvra-finish-overwrite: finishes the overwrite of nameless files a stop abandoned, and lets go of them, while
// the process that stopped ends. It answers at once (its parent waits only for that) and goes on in a process of
// its own, at the lowest priorities, holding each file the stop hands it (HandedOverwrite.h) until the stop is
// done with them or its process has died: then bytes [from, size) of each are overwritten once with random bytes,
// the whole file is synced (the stopping process left the writeback of what it overwrote to this one), and the
// file is closed, which frees its blocks. A signal that would end it (a logout's SIGTERM, a terminal's SIGHUP or
// SIGINT) does not: a file left half done keeps its plaintext, nameless, where no later sweep finds it.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "FileService/Files/DescriptorPassing.h"
#include "FileService/Temporary/HandedOverwrite.h"

namespace {

namespace handed = nuvra::handed_overwrite;

struct Rest {
    int fd;
    std::int64_t from = 0;
    bool left = false;
};

constexpr std::size_t kBlockSize = 1 << 20;

void lowerPriorities() {
    ::setpriority(PRIO_PROCESS, 0, 19);
    // The lowest level of the best-effort class: the disk's other users go first, yet this one is not starved.
    constexpr int kWhoProcess = 1, kClassBestEffort = 2, kClassShift = 13, kLowestLevel = 7;
    ::syscall(SYS_ioprio_set, kWhoProcess, 0, (kClassBestEffort << kClassShift) | kLowestLevel);
}

// A launch sweep hands over a whole root's files: as many as the hard limit allows.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

void ignoreEndingSignals() {
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE}) ::sigaction(signal, &ignored, nullptr);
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

// What the stop says until its end (the socket's end, however it comes).
std::vector<Rest> receive(int socket) {
    std::vector<Rest> rests;
    for (;;) {
        char text[handed::kMessageBytesAtMost + 1] = {};
        iovec part{text, handed::kMessageBytesAtMost};
        nuvra::UniqueFd attached;
        if (nuvra::descriptor_passing::receive(socket, &part, 1, attached) <= 0) return rests;
        const int fd = attached.release();
        if (text[0] == handed::kHold) {
            // Numbered as the stop numbers them, also when its descriptor was lost on the way: that one is left
            // alone, and the later files keep their numbers.
            rests.push_back(Rest{fd, 0, fd < 0});
            continue;
        }
        if (fd >= 0) ::close(fd);
        std::size_t index = 0;
        std::int64_t from = 0;
        if (text[0] == handed::kFrom && std::sscanf(text + 1, "%zu %" SCNd64, &index, &from) == 2 &&
            index < rests.size() && from >= 0)
            rests[index].from = from;
        else if (text[0] == handed::kLeave && std::sscanf(text + 1, "%zu", &index) == 1 && index < rests.size())
            rests[index].left = true;
    }
}

void finish(const Rest& rest, const std::vector<char>& block) {
    struct stat status {};
    const std::int64_t size = ::fstat(rest.fd, &status) == 0 ? std::int64_t(status.st_size) : 0;
    for (std::int64_t offset = rest.from; offset < size;) {
        const std::size_t count = std::size_t(std::min<std::int64_t>(size - offset, std::int64_t(block.size())));
        const ssize_t written = ::pwrite(rest.fd, block.data(), count, offset);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;  // what is left goes as a plain removal leaves it
        offset += written;
    }
    ::fdatasync(rest.fd);
}

// Hard limits from what it holds, before it writes: see handed_overwrite::limitsFor.
void limitWork(const std::vector<Rest>& rests) {
    std::uint64_t largest = 0;
    std::uint64_t left = 0;
    for (const Rest& rest : rests) {
        struct stat status {};
        if (rest.left || ::fstat(rest.fd, &status) != 0) continue;
        const std::uint64_t size = std::uint64_t(std::max<std::int64_t>(0, status.st_size));
        largest = std::max(largest, size);
        left += size - std::min(size, std::uint64_t(rest.from));
    }
    const handed::Limits limits = handed::limitsFor(largest, left);
    const rlimit fileBytes{rlim_t(limits.fileBytes), rlim_t(limits.fileBytes)};
    const rlimit processorSeconds{rlim_t(limits.processorSeconds), rlim_t(limits.processorSeconds)};
    ::setrlimit(RLIMIT_FSIZE, &fileBytes);
    ::setrlimit(RLIMIT_CPU, &processorSeconds);
}

// As Core/ProcessProtection does for the programs that link it: the descriptors it holds lead to decrypted
// copies, and /proc/<pid>/fd would hand them to any process of the user's that may read its entries.
void protectProcessMemory() {
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

}  // namespace

int main(int argc, char**) {
    protectProcessMemory();
    ignoreEndingSignals();
    if (argc != 1) return 2;
    // The parent waits for this process's end: the work goes on in a child, reparented when this one ends.
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child > 0) return 0;
    lowerPriorities();
    raiseDescriptorLimit();
    const std::vector<Rest> rests = receive(handed::kSocketFd);
    ::close(handed::kSocketFd);
    limitWork(rests);
    std::vector<char> block(kBlockSize);
    const bool random = fillRandom(block);
    for (const Rest& rest : rests) {
        if (!rest.left && random) {
            finish(rest, block);
        } else if (!rest.left && rest.from > 0) {
            // Only what the stopping process overwrote: the rest is plaintext that need never reach the disk.
            ::sync_file_range(rest.fd, 0, rest.from,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        }
        if (rest.fd >= 0) ::close(rest.fd);
    }
    return 0;
}
