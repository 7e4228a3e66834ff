#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

// What a packaging run made, for its one-sentence completion phrase.
struct PackagingCompletion {
    int vaultCount = 1;
    bool isSingleVault = true;
    qint64 fileCount = 0;
    std::optional<qint64> inputBytes{};
    std::optional<qint64> outputBytes{};
    bool isVerified = false;
    bool isVerificationPending = false;
    bool didVerificationFail = false;
    bool hasHiddenVolume = false;
    // Handled files with metadata that went in as they are (VaultWriteStatistics::keptWithMetadata).
    QStringList keptWithMetadata{};
    // Where the program that reads files from outside was looked for, when it could not be started.
    std::optional<QString> unstartedReader{};
    // Whether files were read by a program the system could not fence.
    bool readUnfenced = false;
};

// The phrase a packaging run ends with: a head sentence, then the details (files, sizes in and out,
// gain or growth, the verification state) joined by ", "; then, on a line of its own, the files that went in
// with their metadata, the first of them by name; then, on lines of their own, that the program that reads
// files could not be started, and where it was looked for, and that files were read unfenced
// (readerNotices()). Used as the summary's and the history entry's message.
QString packagingCompletionMessage(const PackagingCompletion& completion);

}  // namespace nuvra
