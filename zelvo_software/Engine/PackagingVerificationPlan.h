#pragma once

namespace nuvra {

// When a new vault is verified: not at all, before its packaging operation finishes, or after it in a
// background task. `inline` is a C++ keyword: the case is spelled inlineVerification.
enum class PackagingVerificationPlan { none, inlineVerification, background };

}  // namespace nuvra
