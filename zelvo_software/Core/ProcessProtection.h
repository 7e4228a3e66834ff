#pragma once

namespace nuvra {

// For a program that holds a password or a key, first thing in main: no other process of the user's may
// read its memory (no ptrace attach, no /proc/<pid>/mem; the kernel also makes its /proc entries root's),
// and a crash leaves no core file with the secrets in it. The children it starts are not affected: a new
// program is dumpable again, and they get their own limits.
void protectProcessMemory() noexcept;

}  // namespace nuvra
