#pragma once

#include <QString>

namespace nuvra {

// The variable whose presence (whatever its value) marks a test process: the engine then starts none
// of the desktop services, as with services switched off.
inline constexpr const char* kTestHostVariable = "NUVRA_TEST_HOST";

bool isRunningUnderTestHost();

// The folder "Nuvra" in the user's data folder (the temporary folder when there is none), created with
// its parents when missing; a failure to create it is ignored and the path returned all the same.
QString applicationSupportDirectory();
// The folder of that name inside it where an earlier version kept a cache ("TextIndex",
// "PreviewCatalog"): only its path, nothing is created.
QString legacyCacheFolder(const QString& name);

// Earlier runs' caches that must not outlive them: "TextIndex" and "PreviewCatalog". Errors ignored.
void removeStaleCacheFolders();

}  // namespace nuvra
