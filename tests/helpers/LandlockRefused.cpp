// Runs a program as on a kernel without Landlock (before 5.13, or with it left out of the security modules):
// its Landlock calls fail with ENOSYS, as there. A filter it inherits and cannot lift; nothing else changes.
// For the fence's tests, which must also hold where the filter stands alone.
// Usage: nuvra_landlock_refused <program> [<argument>...]
#include <seccomp.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <initializer_list>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: nuvra_landlock_refused <program> [<argument>...]\n", stderr);
        return 2;
    }
    // A filter needs no privilege once no new privileges can be gained (every child of ours has this already).
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return 126;
    const scmp_filter_ctx filter = ::seccomp_init(SCMP_ACT_ALLOW);
    bool ruled = filter != nullptr;
    for (const char* call : {"landlock_create_ruleset", "landlock_add_rule", "landlock_restrict_self"})
        ruled =
            ruled && ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), ::seccomp_syscall_resolve_name(call), 0) == 0;
    ruled = ruled && ::seccomp_load(filter) == 0;
    if (filter != nullptr) ::seccomp_release(filter);
    if (!ruled) return 126;
    ::execv(argv[1], argv + 1);
    std::perror("nuvra_landlock_refused");
    return 127;
}
