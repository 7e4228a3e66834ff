#pragma once

// The stateless file service: ZIP writing and reading, planning, extraction, verification, the
// temporary root, secure removal and the shared file-system helpers. One class, its methods
// implemented in one source file per concern (FileServiceZip.cpp, FileServiceTemporary.cpp, ...).

#include <QString>

namespace nuvra {

class FileService {
public:
    // --- ZIP entry reading (FileServiceZip.cpp) ---

    // --- Temporary root, secure removal, shared helpers (FileServiceTemporary.cpp, FileServiceHelpers.cpp) ---

    // --- Planning, vault ZIP stream, extraction, folder ZIP, verification (FileServicePlanning.cpp, ...) ---

    // --- Metadata audit and scrubbing (Metadata layer) ---
};

}  // namespace nuvra
