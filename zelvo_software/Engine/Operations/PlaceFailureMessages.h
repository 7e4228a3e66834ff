#pragma once

#include <QString>

#include "FileService/Planning/UnsupportedSourceItem.h"

namespace nuvra {

class SystemError;

// The messages about a place on disk that is not what the work needs: a destination folder with an item on
// its way, a temporary folder that cannot be made, a chosen item that is no file nor folder.
struct PlaceFailureMessages {
    // A path as a person can read it: control characters (a NUL in a hostile name) shown as U+FFFD.
    static QString readablePath(const QString& path);
    // A destination folder that cannot be had because of an item on its way (`error`'s text is its path).
    static QString unusableDestination(const SystemError& error);
    // The temporary folder that cannot be made or opened, with the reason (an errno) in words.
    static QString unusableTemporaryFolder(int error);
    // What a chosen item is, and that such items are not packed.
    static QString unsupportedItem(UnsupportedSourceItem::Kind kind);
};

}  // namespace nuvra
