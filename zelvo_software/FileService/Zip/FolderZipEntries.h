#pragma once

#include <QList>
#include <QStringList>

#include "FileService/Zip/StreamingZipEntry.h"

namespace nuvra {

// The entries of a folder's content for the folder ZIP, and the temporary files made for them.
struct FolderZipEntries {
    QList<StreamingZipEntry> entries;
    QStringList temporaryArtifacts;  // always empty: the folder ZIP never scrubs
};

}  // namespace nuvra
