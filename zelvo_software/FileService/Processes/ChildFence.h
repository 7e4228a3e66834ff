#pragma once

namespace nuvra {

// What held when a child entered its fence (a kernel without seccomp or Landlock leaves the child only its
// limits and what the spawn gave it).
struct ChildFence {
    bool filtered = false;  // the system-call filter is in force
    int landlockAbi = 0;    // the Landlock version in force, 0 for none
};

// Called by a child that reads files from outside once its libraries have started and before the first
// file: from then on, for the rest of its life and any thread it makes,
// - the file system is read-only but for `writableFolder` (Landlock), and no TCP port, abstract socket or
//   process outside the child can be reached through it;
// - only the system calls that reading, decoding and writing files in memory and on open descriptors need
//   are allowed (seccomp): no socket or connection, no program run, no process made but threads, no
//   ptrace or other process's memory, no signal to another process, no terminal input injected; the rest
//   fail with EPERM.
// It needs no_new_privs, which every child of ours has (ChildSpawn). Never throws.
ChildFence enterChildFence(const char* writableFolder) noexcept;

}  // namespace nuvra
