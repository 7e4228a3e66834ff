#pragma once

#include <exception>

namespace nuvra {

// The ZIP reader's structural errors. The position of a case is its code; no texts of its own.
class ZIPArchiveReaderError : public std::exception {
public:
    enum Code {
        endOfCentralDirectoryNotFound,
        invalidEndOfCentralDirectory,
        invalidCentralDirectory,
        invalidLocalHeader,
        missingEntry,
        unsupportedMultiDiskArchive,
        overlappingEntries,  // an entry's data runs into another entry or the central directory
    };

    explicit ZIPArchiveReaderError(Code code) noexcept : m_code(code) {}
    Code code() const noexcept { return m_code; }
    const char* what() const noexcept override;
    friend bool operator==(const ZIPArchiveReaderError& a, const ZIPArchiveReaderError& b) noexcept {
        return a.m_code == b.m_code;
    }

private:
    Code m_code;
};

}  // namespace nuvra
