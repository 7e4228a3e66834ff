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
    // The error domain of the system's temporary folder ($TMPDIR) that no folder can be made in, for whoever
    // keeps a throwaway folder there; the error's code is the errno, and it is about (throwAboutItem) that folder.
    static constexpr const char* systemTemporaryDomain = "System.Temporary.Unusable";
    // Which temporary folder: the application's own root, or the system's one.
    enum class TemporaryFolder { root, system };
    // The temporary folder that cannot be made or opened, with the reason (an errno) in words and the
    // setting that moves it.
    static QString unusableTemporaryFolder(int error, TemporaryFolder folder = TemporaryFolder::root);
    // A chosen item, or one inside a chosen folder, whose name is not valid UTF-8.
    static QString undecodableName();
    // What a chosen item is, and that such items are not packed.
    static QString unsupportedItem(UnsupportedSourceItem::Kind kind);
};

}  // namespace nuvra
