#pragma once

#include <QSet>
#include <QString>

#include "FileService/Planning/SidecarLookupCache.h"

namespace nuvra {

// How planned items are named: unique names within a folder, extensions, and the metadata sidecars
// that maximum protection leaves out.
struct ItemNames {
    static constexpr qint64 maximumNumberedVariant = 10000;

    struct Parts {
        QString stem;
        QString extension;  // without the full stop; empty when there is none
    };
    // The text after the last full stop when it makes a usable extension; none for ".profile" or "a.".
    static Parts split(const QString& name);
    // The extension of a path's last component.
    static QString extension(const QString& path);
    // The last component of a cleaned path.
    static QString lastComponent(const QString& path);
    // The key under which two names in one folder collide: composed, lower case.
    static QString key(const QString& name);

    // The name to use for `name` in a folder whose used names (keys as above) are `usedNames`; records
    // the choice. "a.txt" becomes "a (2).txt", then "a (3).txt".
    static QString unique(const QString& name, QSet<QString>& usedNames);

    // True when the file is an .xmp/.aae/.thm sidecar of a picture or video with the same base name
    // beside it (letter case kept). Never throws.
    static bool isMetadataSidecar(const QString& filePath, SidecarLookupCache& cache);
};

}  // namespace nuvra
