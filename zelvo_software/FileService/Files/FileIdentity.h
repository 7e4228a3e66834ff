#pragma once

#include <QtGlobal>

namespace nuvra {

// Which file an item is: its device and inode. Two looks at a path that give the same identity saw
// the same file, whatever was renamed or linked in between.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

}  // namespace nuvra
