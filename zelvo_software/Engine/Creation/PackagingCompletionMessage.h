#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// What a packaging run made, for its one-sentence completion phrase.
struct PackagingCompletion {
    int vaultCount = 1;
    bool isSingleVault = true;
    qint64 fileCount = 0;
    std::optional<qint64> inputBytes;
    std::optional<qint64> outputBytes;
    bool isVerified = false;
    bool isVerificationPending = false;
    bool didVerificationFail = false;
    bool hasHiddenVolume = false;
};

// The phrase a packaging run ends with: a head sentence, then the details (files, sizes in and out,
// gain or growth, the verification state) joined by ", ". Used as the final status, the summary's and
// the history entry's message.
QString packagingCompletionMessage(const PackagingCompletion& completion);

}  // namespace nuvra
