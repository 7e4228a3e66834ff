#pragma once

#include <QString>

namespace nuvra {

// How far the verification of an operation's result got. No raw values and no JSON form.
enum class OperationVerificationState { verified, pending, skipped, failed };

// "doğrulandı", "doğrulama sürüyor", "doğrulama kapalı" or "doğrulama başarısız", through the string table.
QString phrase(OperationVerificationState state);

}  // namespace nuvra
