#pragma once

#include <QString>

namespace nuvra {

// The folder a user named for writing into (an extraction's, an export's), made with the folders above
// it when missing. When it cannot be made because of an item on its way, the failure says which item and
// what is wrong with it, instead of a bare "no such file".
struct DestinationFolder {
    // The error domain of a destination whose way holds an item that is not a folder; the error's text
    // is that item's path, its code one of Problem.
    static constexpr const char* errorDomain = "Destination.Unusable";
    // The error domain of a destination folder with nothing there; the error's code is the errno.
    static constexpr const char* missingDomain = "Destination.Missing";
    enum Problem : int {
        danglingLink = 1,  // a symbolic link to nothing, on the way or the destination itself
        notAFolder = 2,    // a file (or a link to one) above the destination, where a folder is needed
        linkLoop = 3,      // a symbolic link whose chain of links never ends, on the way or the destination itself
    };

    // Makes `path` and its missing parents. Throws SystemError about `path`: of errorDomain when an item
    // on its way stops it, of the POSIX domain else (EEXIST for a file at `path` itself).
    static void make(const QString& path);

    // Requires `path` to be an existing folder, for a file to be written into. Throws SystemError about
    // `path`: of errorDomain when it or an item on its way is a file, a link to nothing or a loop of links,
    // of missingDomain when nothing is there, of the POSIX domain else.
    static void requireExisting(const QString& path);

    // In a handler of a failure while writing into `path`: a full disk (ENOSPC) that names no item, or one
    // below `path`, is thrown about `path`, the folder the user named; anything else is thrown again as it is.
    [[noreturn]] static void rethrowNamingFullDisk(const QString& path);
};

}  // namespace nuvra
