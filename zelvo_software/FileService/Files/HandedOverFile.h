#pragma once

#include <QString>

#include "FileService/Files/UniqueFd.h"

namespace nuvra {

// The file a child that reads files from outside was asked about, handed over by its parent as an open
// descriptor: the child's fence lets it open none of the user's files by name. While one is held, opening
// its name for reading gives a duplicate of that descriptor (or the error the parent met opening it), so the
// readers, which open their input by name, read what was handed over; every other name is opened as named.
// A process holds one at a time (a child answers one request at a time); any thread may open it.
class HandedOverFile {
public:
    // `descriptor` open for reading, or invalid with `openError` the errno of the parent's open.
    HandedOverFile(QString path, UniqueFd descriptor, int openError);
    ~HandedOverFile();
    HandedOverFile(const HandedOverFile&) = delete;
    HandedOverFile& operator=(const HandedOverFile&) = delete;

    // `path` opened for reading (O_RDONLY | O_CLOEXEC | `flags`), invalid with errno set on failure. The
    // duplicates of a handed-over file share one offset, set to 0 by each open: their readers read at their
    // own offsets (pread, a mapping) or one after another, as each of ours does.
    static UniqueFd openForReading(const QString& path, int flags = 0);
};

}  // namespace nuvra
