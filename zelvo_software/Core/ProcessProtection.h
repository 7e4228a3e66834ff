#pragma once

namespace nuvra {

// For a program that holds a password or a key, first thing in main: no other process of the user's may
// read its memory (no ptrace attach, no /proc/<pid>/mem; the kernel also makes its /proc entries root's),
// and a crash leaves no core file with the secrets in it. A new program is dumpable again: each of our
// children (the readers, the gallery's child, nuvra-finish-overwrite) protects itself as its first act.
void protectProcessMemory() noexcept;

}  // namespace nuvra
