#pragma once

// The wiped buffer lives in Core so that layers below the vault (the keyring store) can hold secrets too.
#include "Core/SecureBytes.h"
