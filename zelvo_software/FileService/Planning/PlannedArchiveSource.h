#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "Core/Date.h"
#include "Models/ArchiveFileIdentity.h"

namespace nuvra {

// One item to be packed into a volume's ZIP stream.
struct PlannedArchiveSource {
    QString archivePath;  // components joined by "/", no leading or trailing "/"
    QString sourceURL;    // the user's item or a scrubbed copy; empty for content held in memory
    bool isDirectory = false;
    qint64 size = 0;  // bytes to pack; 0 for a folder
    Date createdAt;   // of the user's own item, also when a scrubbed copy is packed
    Date modifiedAt;
    // Content that never touches the disk (the secure notes).
    std::optional<QByteArray> content;
    // The file or folder at `sourceURL` as planning (and for a file, its metadata audit) saw it. Writing
    // refuses anything else found there as a changed source: a link or another item swapped in, a file of
    // another size, or one rewritten since, its modification time set back or not (the status change time
    // tells). A folder is compared by its device and inode only.
    std::optional<ArchiveFileIdentity> identity{};
    // A handled file with metadata that no clean copy could be made of, packed as it is (the balanced
    // mode): the packaging's report names it.
    bool keptWithMetadata = false;
    // The user's file going in as it is after its audit found no metadata: the SHA-256 (lower-case hex) of
    // the whole file as the audit read it. Writing refuses the file as a changed source unless what it read
    // has the same digest.
    std::optional<QString> auditedDigest{};
};

}  // namespace nuvra
