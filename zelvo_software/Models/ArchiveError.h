#pragma once

#include <QString>
#include <exception>
#include <optional>

namespace nuvra {

// The one failure type of vault work. A case's position is its identity.
class ArchiveError : public std::exception {
public:
    enum Code : int {
        invalidFormat,
        failedSerialization,
        failedDeserialization,
        passwordRequired,
        invalidArchiveState,
        pathTraversalDetected,
        accessDenied,
        keyfileInvalid,
        unsupportedCompression,
        invalidHeader,
        duplicateEntryFailure,
        expiredArchive,
        insufficientDiskSpace,
        archiveCreationLimitExceeded,
        invalidPasswordConfiguration,
        extractionLimitExceeded,
        previewTooLarge,
        invalidArchiveEntry,
        unsupportedArchiveContent,
        unsupportedArchiveFormatVersion,
        zipWriterInvariantFailed,
        processTerminated,
        missingSourceFile,
        metadataSanitizationFailed,
        outputReplacementFailed,
        cancelled,
    };
    static constexpr int caseCount = 26;

    ArchiveError(Code code) noexcept : m_code(code) {}  // NOLINT: cases convert implicitly

    constexpr Code code() const noexcept { return m_code; }
    constexpr int position() const noexcept { return int(m_code); }

    // The case's description through the string table; never empty.
    QString errorDescription() const;
    // The case's recovery suggestion through the string table; absent for `cancelled` only.
    std::optional<QString> recoverySuggestion() const;

    // The untranslated Turkish keys.
    const char* descriptionKey() const noexcept;
    const char* suggestionKey() const noexcept;  // nullptr for `cancelled`

    const char* what() const noexcept override { return descriptionKey(); }

    // Whether `error` holds this type's `code`; false for an empty pointer or any other exception.
    static bool holds(const std::exception_ptr& error, Code code) noexcept;

    friend constexpr bool operator==(const ArchiveError& a, const ArchiveError& b) { return a.m_code == b.m_code; }

private:
    Code m_code;
};

inline std::size_t qHash(const ArchiveError& error, std::size_t seed = 0) noexcept {
    return std::size_t(error.position()) ^ seed;
}

}  // namespace nuvra
