#pragma once

#include <QString>

namespace nuvra {

// The folder "Nuvra" in the user's data folder (the temporary folder when there is none), created with
// its parents when missing; a failure to create it is ignored and the path returned all the same.
QString applicationSupportDirectory();
// The folder of that name inside it where an earlier version kept a cache ("TextIndex",
// "PreviewCatalog"): only its path, nothing is created.
QString legacyCacheFolder(const QString& name);

// Earlier runs' caches that must not outlive them: "TextIndex" and "PreviewCatalog". Errors ignored.
void removeStaleCacheFolders();

}  // namespace nuvra
