/*
 * Turns a reader error code into a fixed diagnostic name made of the class and the case.
 */
#include "FileService/Zip/ZIPArchiveReaderError.h"

namespace nuvra {

// Returns string literals only, so nothing is allocated, the pointer outlives the exception and
// noexcept holds. A new code needs its own case here.
const char* ZIPArchiveReaderError::what() const noexcept {
    switch (m_code) {
        case endOfCentralDirectoryNotFound:
            return "ZIPArchiveReaderError.endOfCentralDirectoryNotFound";
        case invalidEndOfCentralDirectory:
            return "ZIPArchiveReaderError.invalidEndOfCentralDirectory";
        case invalidCentralDirectory:
            return "ZIPArchiveReaderError.invalidCentralDirectory";
        case invalidLocalHeader:
            return "ZIPArchiveReaderError.invalidLocalHeader";
        case missingEntry:
            return "ZIPArchiveReaderError.missingEntry";
        case unsupportedMultiDiskArchive:
            return "ZIPArchiveReaderError.unsupportedMultiDiskArchive";
        case overlappingEntries:
            return "ZIPArchiveReaderError.overlappingEntries";
    }
    // Reached only by a value outside the listed codes.
    return "ZIPArchiveReaderError";
}

}  // namespace nuvra
