#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "FileService/Zip/ZIPArchiveEntry.h"

namespace nuvra {

class ArchiveInput;
class FileHandle;

// A parsed central directory: the entries in directory order and a lookup by lower-cased path.
// Copies share their data (implicitly shared containers).
struct ZIPArchiveIndex {
    QList<ZIPArchiveEntry> entries;
    QHash<QString, qsizetype> byPath;  // lookup key -> position in `entries`

    static constexpr qsizetype kMaximumEntries = 525008;

    // The key under which a path is looked up: lower case, canonically composed, so that letter case
    // and Unicode normal forms do not make two names of one item.
    static QString lookupKey(const QString& normalizedPath);

    // The entry stored under a path's lookup key, or nullptr.
    const ZIPArchiveEntry* entry(const QString& normalizedPath) const;

    // Parses the end records and the central directory of a ZIP file, and gives each entry its dataLimit.
    // Throws ZIPArchiveReaderError (overlappingEntries, naming the entry, when the directory shows an
    // entry's data over another's), ArchiveError, SystemError (file system) or TaskCancelled.
    static ZIPArchiveIndex load(const QString& path);
    static ZIPArchiveIndex load(FileHandle& file);
    static ZIPArchiveIndex load(ArchiveInput& input);
};

}  // namespace nuvra
