#pragma once

#include <QByteArray>
#include <QString>

#include "FileService/Files/UniqueFd.h"

namespace nuvra {

// A path taken apart into an open descriptor of its parent folder and its last component. The item
// itself is then reached only through *at() calls, so a final symbolic link is never followed and the
// parent is not looked up again between a check and the step that relies on it.
struct ItemLocation {
    UniqueFd folder;
    QByteArray name;  // one component, never empty, ".", ".." or containing "/"

    // Relative paths are taken against the working folder; "." and ".." are resolved lexically.
    // Throws SystemError: EINVAL for an empty path or the file-system root, else the errno of the
    // parent's open (ENOENT or ENOTDIR when an ancestor is missing).
    static ItemLocation open(const QString& path);

    // The absolute, lexically cleaned form of `path` ("" for an empty path).
    static QString standardizedPath(const QString& path);
};

}  // namespace nuvra
