#pragma once

namespace nuvra {

// What held when a child entered its fence (a kernel without seccomp or Landlock leaves the child only its
// limits and what the spawn gave it). The child says it in its greeting.
struct ChildFence {
    bool filtered = false;  // the system-call filter is in force
    int landlockAbi = 0;    // the Landlock version in force, 0 for none

    // Both in force: the child reads only what it was handed and the system's files.
    bool isWhole() const noexcept { return filtered && landlockAbi > 0; }
};

// Called by a child that reads files from outside once its libraries have started and before the first
// file: from then on, for the rest of its life and any thread it makes,
// - by name it reads only the system's libraries, fonts and their data and its own /proc entries, and writes
//   only beneath `writableFolder` (Landlock): the file it is asked about comes as an open descriptor; no TCP
//   port, abstract socket or process outside the child can be reached through it;
// - only the system calls that reading, decoding and writing files in memory and on open descriptors need
//   are allowed (seccomp): no socket or connection, no program run, no process made but threads, no
//   ptrace or other process's memory, no signal to another process (neither sent nor set up on a descriptor
//   for the kernel to send), no lock or lease on a file, no terminal input injected, no change of a file's
//   mode, owner or times, no prctl but naming and reading its own settings (its death signal stays); the
//   rest fail with EPERM.
// Where the kernel has no Landlock the filter still holds, and the result says so. What the filter refuses
// does not rest on Landlock's versions: one before the sixth (no signal or abstract socket scope) holds the
// same fence.
// It needs no_new_privs, which every child of ours has (ChildSpawn). Never throws.
ChildFence enterChildFence(const char* writableFolder) noexcept;

}  // namespace nuvra
