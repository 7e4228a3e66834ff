#pragma once

namespace nuvra {

// Overwrites what returned frames left on the calling thread's stack below the caller, down to the deepest
// page the thread has ever touched. A frame keeps what it held after it returns (AES-GCM's assembly keeps
// blocks of what it decrypts there, our own frames copies of what they parse) until a deeper call overwrites
// it; a thread that ran a job calls this once the job is over, as cryptographic libraries burn their stacks,
// so no piece of a decrypted item outlives the job on its stack. It writes only pages the thread has
// touched, and makes none. Never throws.
void wipeUsedStack() noexcept;

}  // namespace nuvra
