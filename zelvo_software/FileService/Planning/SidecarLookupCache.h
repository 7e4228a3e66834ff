#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace nuvra {

// Memory of the metadata-sidecar test for one volume or one folder ZIP, so that each folder is
// listed at most once however many sidecars it holds.
struct SidecarLookupCache {
    QHash<QString, bool> decisions;                // standardized file path -> is a sidecar
    QHash<QString, QSet<QString>> mediaBaseNames;  // standardized folder path -> picture/video base names
};

}  // namespace nuvra
