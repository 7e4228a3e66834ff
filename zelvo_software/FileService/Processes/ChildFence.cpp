#include "FileService/Processes/ChildFence.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>

namespace nuvra {

namespace {

// Landlock's rights by the version that brought them (the system's header may be older than the kernel).
constexpr std::uint64_t kFsExecute = 1ULL << 0, kFsWriteFile = 1ULL << 1, kFsReadFile = 1ULL << 2,
                        kFsReadDir = 1ULL << 3;
constexpr std::uint64_t kFsRightsV1 = (1ULL << 13) - 1;
constexpr std::uint64_t kFsRefer = 1ULL << 13, kFsTruncate = 1ULL << 14, kFsIoctlDevice = 1ULL << 15;
constexpr std::uint64_t kNetBindTcp = 1ULL << 0, kNetConnectTcp = 1ULL << 1;
constexpr std::uint64_t kScopeAbstractUnixSocket = 1ULL << 0, kScopeSignal = 1ULL << 1;

// The kernel's ruleset attribute as of Landlock 6; older kernels take it whole when the newer fields are 0.
struct RulesetAttributes {
    std::uint64_t handledAccessFs = 0;
    std::uint64_t handledAccessNet = 0;
    std::uint64_t scoped = 0;
};

std::uint64_t fsRights(int abi) {
    std::uint64_t rights = kFsRightsV1;
    if (abi >= 2) rights |= kFsRefer;
    if (abi >= 3) rights |= kFsTruncate;
    if (abi >= 5) rights |= kFsIoctlDevice;
    return rights;
}

bool allowBeneath(int ruleset, const char* path, std::uint64_t rights) {
    const int folder = ::open(path, O_PATH | O_CLOEXEC | O_DIRECTORY);
    if (folder < 0) return false;
    landlock_path_beneath_attr beneath{};
    beneath.allowed_access = rights;
    beneath.parent_fd = folder;
    const bool added = ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0;
    ::close(folder);
    return added;
}

// What a child reads by name once fenced: the system's libraries and their data (a library loaded late,
// a codec's tables, fonts, locales), the font configuration and its caches, and its own process's entries in
// /proc (the sanitizers read its maps). Not the rest of /etc, no home folder, no temporary folder but its own
// work folder, and nothing of another process in /proc (the parent's command line names the key file). The
// file it is asked about comes as an open descriptor, which no rule covers.
const char* const kReadableFolders[] = {"/usr", "/lib", "/lib64", "/lib32", "/etc/fonts", "/var/cache/fontconfig",
                                        "/proc/self", "/sys/devices/system/cpu"};
const char* const kReadableFiles[] = {"/etc/ld.so.cache", "/etc/localtime", "/dev/null", "/dev/urandom"};

// Reads beneath the folder, or of the file; a path this system lacks is no rule and no failure.
bool allowReading(int ruleset, const char* path, bool folder) {
    const int opened = ::open(path, O_PATH | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (opened < 0) return errno == ENOENT || errno == ENOTDIR;
    landlock_path_beneath_attr beneath{};
    beneath.allowed_access = folder ? kFsExecute | kFsReadFile | kFsReadDir : kFsReadFile;
    beneath.parent_fd = opened;
    const bool added = ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0;
    ::close(opened);
    return added;
}

int enterLandlock(const char* writableFolder) {
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) return 0;
    RulesetAttributes attributes;
    attributes.handledAccessFs = fsRights(int(abi));
    if (abi >= 4) attributes.handledAccessNet = kNetBindTcp | kNetConnectTcp;
    if (abi >= 6) attributes.scoped = kScopeAbstractUnixSocket | kScopeSignal;
    const int ruleset = int(::syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0));
    if (ruleset < 0) return 0;
    bool ruled = true;
    for (const char* folder : kReadableFolders) ruled = ruled && allowReading(ruleset, folder, true);
    for (const char* file : kReadableFiles) ruled = ruled && allowReading(ruleset, file, false);
    ruled = ruled && (writableFolder == nullptr || *writableFolder == '\0' ||
                      allowBeneath(ruleset, writableFolder, fsRights(int(abi))));
    const bool entered = ruled && ::syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    ::close(ruleset);
    return entered ? int(abi) : 0;
}

// What reading and writing files, memory, threads, time and the sanitizers' own bookkeeping need. No call
// changes a file's mode, owner or times (Landlock's rules do not cover them): a child could otherwise open
// the user's key file or ~/.ssh to every account of the machine, and decoding needs none of them.
const char* const kAllowed[] = {
    // descriptors and files (where a file may be written, Landlock says)
    "read", "write", "readv", "writev", "pread64", "pwrite64", "preadv", "pwritev", "preadv2", "pwritev2",
    "lseek", "close", "close_range", "dup", "dup2", "dup3", "fsync", "fdatasync",
    "ftruncate", "fallocate", "fadvise64", "readahead", "sendfile", "copy_file_range", "splice",
    "open", "openat", "creat", "stat", "fstat", "lstat", "newfstatat", "statx", "statfs", "fstatfs",
    "access", "faccessat", "faccessat2", "readlink", "readlinkat", "getdents", "getdents64", "getcwd",
    "chdir", "fchdir", "rename", "renameat", "renameat2", "unlink", "unlinkat", "mkdir", "mkdirat", "rmdir",
    "umask",
    "getxattr", "lgetxattr", "fgetxattr", "listxattr", "llistxattr", "flistxattr",
    "pipe", "pipe2", "eventfd2", "poll", "ppoll", "select", "pselect6",
    "epoll_create1", "epoll_ctl", "epoll_wait", "epoll_pwait",
    // only on the descriptors the child already has: no socket is made, none connected
    "recvfrom", "recvmsg", "sendto", "sendmsg", "shutdown", "getsockopt", "getsockname",
    // memory
    "brk", "mmap", "munmap", "mremap", "mprotect", "madvise", "msync", "mincore", "mlock", "munlock",
    "get_mempolicy", "membarrier", "memfd_create",
    // threads and waiting
    "futex", "futex_waitv", "set_robust_list", "get_robust_list", "set_tid_address", "rseq", "sched_yield",
    "sched_getaffinity", "sched_getparam", "sched_getscheduler", "sched_get_priority_max",
    "sched_get_priority_min", "nanosleep", "clock_nanosleep", "restart_syscall",
    // time and identity
    "clock_gettime", "clock_getres", "gettimeofday", "time", "times", "getrusage", "getrlimit", "uname",
    "sysinfo", "getpid", "gettid", "getppid", "getpgrp", "getsid", "getuid", "geteuid", "getgid",
    "getegid", "getresuid", "getresgid", "getgroups", "getpriority", "getrandom", "capget", "arch_prctl",
    // signals on itself
    "rt_sigaction", "rt_sigprocmask", "rt_sigreturn", "rt_sigpending", "rt_sigsuspend", "rt_sigtimedwait",
    "sigaltstack",
    "exit", "exit_group",
};

// What the libraries ask of prctl: naming their threads and mappings, and reading the process's own
// settings. Not clearing the death signal (the child would outlive its parent), becoming dumpable again,
// letting another process trace it, or any other change.
const int kAllowedPrctls[] = {PR_SET_NAME, PR_GET_NAME, PR_SET_VMA, PR_GET_DUMPABLE, PR_GET_PDEATHSIG,
                              PR_GET_NO_NEW_PRIVS, PR_GET_SECCOMP, PR_CAPBSET_READ, PR_GET_TIMERSLACK,
                              PR_GET_THP_DISABLE};

// What the readers ask of a descriptor's flags and copies, and the non-waiting lock of the instance lock in its
// work folder (TemporaryRootLock). Not its owner or signal, asynchronous or folder notices (the kernel would
// signal the owner, any process of the user, for the child: Landlock stops that only from its sixth version
// on), nor a lease, a waiting lock or a process-owned lock (another program's open or lock of the file would
// wait); nor flock.
const int kAllowedFileControls[] = {F_DUPFD, F_DUPFD_CLOEXEC, F_GETFD, F_SETFD, F_GETFL, F_OFD_SETLK};

// Terminal and file requests the libraries make of their own descriptors; TIOCSTI and TIOCLINUX not among them.
const unsigned long kAllowedIoctls[] = {TCGETS, TIOCGWINSZ, FIONREAD, FIONBIO, FIOCLEX, FIONCLEX};

bool allow(scmp_filter_ctx filter, const char* name, unsigned count = 0, const scmp_arg_cmp* conditions = nullptr) {
    const int number = ::seccomp_syscall_resolve_name(name);
    if (number == __NR_SCMP_ERROR) return true;  // not a call of this architecture
    return ::seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, number, count, conditions) == 0;
}

bool refuse(scmp_filter_ctx filter, const char* name, int error) {
    const int number = ::seccomp_syscall_resolve_name(name);
    return number == __NR_SCMP_ERROR || ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(error), number, 0) == 0;
}

// Argument `argument` equal to `value`. (libseccomp's SCMP_A0(SCMP_CMP_EQ, value) leaves the comparison's unused
// second datum out of its initializer.)
scmp_arg_cmp argumentEquals(unsigned int argument, scmp_datum_t value) { return {argument, SCMP_CMP_EQ, value, 0}; }

bool addRules(scmp_filter_ctx filter) {
    for (const char* name : kAllowed)
        if (!allow(filter, name)) return false;
    const scmp_datum_t self = scmp_datum_t(::getpid());
    // Threads only: a clone without CLONE_THREAD would be a new process.
    const scmp_arg_cmp thread[] = {SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD)};
    // Signals and limits only of this process.
    const scmp_arg_cmp itself[] = {argumentEquals(0, self)};
    const scmp_arg_cmp ownLimits[] = {argumentEquals(0, 0)};
    if (!allow(filter, "clone", 1, thread) || !allow(filter, "kill", 1, itself) ||
        !allow(filter, "tgkill", 1, itself) || !allow(filter, "rt_sigqueueinfo", 1, itself) ||
        !allow(filter, "rt_tgsigqueueinfo", 1, itself) || !allow(filter, "prlimit64", 1, ownLimits) ||
        !allow(filter, "prlimit64", 1, itself))
        return false;
    for (const int option : kAllowedPrctls) {
        const scmp_arg_cmp asked[] = {argumentEquals(0, scmp_datum_t(option))};
        if (!allow(filter, "prctl", 1, asked)) return false;
    }
    // Making itself undumpable (its first act) only; never dumpable again.
    const scmp_arg_cmp undumpable[] = {argumentEquals(0, PR_SET_DUMPABLE), argumentEquals(1, 0)};
    if (!allow(filter, "prctl", 2, undumpable)) return false;
    for (const char* call : {"fcntl", "fcntl64"}) {
        for (const int command : kAllowedFileControls) {
            const scmp_arg_cmp asked[] = {SCMP_A1(SCMP_CMP_MASKED_EQ, 0xFFFFFFFFu, scmp_datum_t(command))};
            if (!allow(filter, call, 1, asked)) return false;
        }
        // Its status flags, but never asynchronous notices.
        const scmp_arg_cmp status[] = {SCMP_A1(SCMP_CMP_MASKED_EQ, 0xFFFFFFFFu, F_SETFL),
                                       SCMP_A2(SCMP_CMP_MASKED_EQ, O_ASYNC, 0)};
        if (!allow(filter, call, 2, status)) return false;
    }
    for (const unsigned long request : kAllowedIoctls) {
        const scmp_arg_cmp asked[] = {SCMP_A1(SCMP_CMP_MASKED_EQ, 0xFFFFFFFFu, request)};
        if (!allow(filter, "ioctl", 1, asked)) return false;
    }
    // Calls whose arguments a filter cannot read are missing, so the C library falls back to the ones above.
    return refuse(filter, "clone3", ENOSYS) && refuse(filter, "openat2", ENOSYS);
}

bool enterFilter() {
    const scmp_filter_ctx filter = ::seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (filter == nullptr) return false;
    // Every thread of the process, those a library started already among them; the calls sorted into a
    // tree, so that each costs a few comparisons rather than one for each rule.
    const bool loaded = ::seccomp_attr_set(filter, SCMP_FLTATR_CTL_TSYNC, 1) == 0 &&
                        ::seccomp_attr_set(filter, SCMP_FLTATR_CTL_OPTIMIZE, 2) == 0 && addRules(filter) &&
                        ::seccomp_load(filter) == 0;
    ::seccomp_release(filter);
    return loaded;
}

}  // namespace

ChildFence enterChildFence(const char* writableFolder) noexcept {
    ChildFence fence;
    fence.landlockAbi = enterLandlock(writableFolder);
    fence.filtered = enterFilter();
    return fence;
}

}  // namespace nuvra
