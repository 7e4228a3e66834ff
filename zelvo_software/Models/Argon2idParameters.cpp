/*
 * Sets the key derivation cost of a new vault; the mode changes only the memory.
 */
#include "Models/Argon2idParameters.h"

#include "Models/Argon2idSecurityMode.h"

namespace nuvra {

Argon2idParameters Argon2idParameters::forNewVault(Argon2idSecurityMode mode) noexcept {
    // The nuvra:: prefix is needed because the member memoryKiB hides the function of that name
    // here.
    return Argon2idParameters{.memoryKiB = nuvra::memoryKiB(mode), .iterations = 3, .parallelism = 2};
}

}  // namespace nuvra
