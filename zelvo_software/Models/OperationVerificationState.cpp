/*
 * Words a verification state for display, looking the phrase up in the string table at each call,
 * so nothing is cached.
 */
#include "Models/OperationVerificationState.h"

#include "Core/Localization.h"

namespace nuvra {

QString phrase(OperationVerificationState state) {
    switch (state) {
        case OperationVerificationState::verified:
            return localized("doğrulandı");
        case OperationVerificationState::pending:
            return localized("doğrulama sürüyor");
        case OperationVerificationState::skipped:
            return localized("doğrulama kapalı");
        case OperationVerificationState::failed:
            return localized("doğrulama başarısız");
    }
    // Reached only by a value outside the four enumerators, which gives an empty text.
    return {};
}

}  // namespace nuvra
