#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "FileService/Files/ItemStatus.h"

namespace nuvra {

// A deep walk of a folder tree that never follows a symbolic link: every item is looked at relative to
// its open parent folder, so a link swapped in during the walk cannot lead it elsewhere.
class DirectoryWalker {
public:
    struct Item {
        QString relativePath;  // below the walked folder, "/"-separated
        QString name;
        ItemStatus status;
        int parentDescriptor;  // open while the visitor runs
        QByteArray encodedName;
    };
    // Return false to skip a folder's content.
    using Visitor = std::function<bool(const Item&)>;

    // Pre-order (a folder before its content), hidden items included, children in listing order.
    // Returns false when the folder itself cannot be opened; a failure below it throws SystemError.
    static bool walk(const QString& folder, const Visitor& visitor);
};

}  // namespace nuvra
