#pragma once

#include "Vault/Reading/ExportOutput.h"

namespace nuvra::testing {

// Sets the function an export calls once its content is all written, so a test can act while one is under way.
struct ExportOutputTestPeer {
    static void setWrittenHook(ExportOutput::WrittenHook hook) noexcept { ExportOutput::setWrittenHook(hook); }
};

}  // namespace nuvra::testing
