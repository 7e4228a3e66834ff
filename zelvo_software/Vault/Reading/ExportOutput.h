#pragma once

#include <QString>
#include <functional>

#include "FileService/Extraction/ExtractionRun.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Files/UniqueFd.h"

namespace nuvra {

// Writing an export into the user's folder: every item is created exclusively by the request that
// writes it, so a failed request can remove exactly what it made and nothing that was there before.
struct ExportOutput {
    // Opens the existing destination folder an export writes into, checked for writing. Throws SystemError
    // about the folder: of DestinationFolder's missingDomain when nothing (or no folder) is there.
    static UniqueFd openDestination(const QString& folder);

    struct Created {
        QString path;
        FileHandle file;  // open for writing when a file was created; closed for a folder
    };

    // Creates `preferredPath` or, when that name is taken, the next free sibling name ("a 2.txt", ...):
    // a folder with mkdir (0700), a file with O_CREAT | O_EXCL | O_NOFOLLOW (0600). A name taken between
    // the look and the create moves on to the next sibling. Throws SystemError.
    static Created createExclusively(const QString& preferredPath, bool isFolder);

    // Gives the complete `partial` (in the folder of `preferredPath`) the name of `preferredPath` or, when
    // that is taken, the next free sibling name; never replaces anything. Returns its path. Throws SystemError.
    static QString placeUnderFreeName(ExtractionRun::Partial& partial, const QString& preferredPath);

    // Copies everything below `source` into the existing folder `destination`, hidden items included;
    // ".DS_Store" leftovers are dropped, a link or special file fails with ArchiveError::invalidArchiveEntry.
    // Every folder (0700) and file (0600) is created exclusively; nothing is replaced.
    static void copyTree(const QString& source, const QString& destination);

    // Copies one regular file's content (a link is refused) into `output`.
    static void copyFile(const QString& source, FileHandle& output);

    // Told of an export once its content is all written, before it may still be cancelled: nobody in the
    // programs; a test holds the export there to act while it is under way.
    using WrittenObserver = std::function<void(const QString& path)>;

    // Called by an export once its content is all written, before it is handed over: `observer` (when set)
    // is told, then an export cancelled up to here throws TaskCancelled, so that it removes what it made; one
    // that passes is finished and the user's.
    static void contentWritten(const QString& path, const WrittenObserver& observer);
};

}  // namespace nuvra
