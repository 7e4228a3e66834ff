#include "Metadata/PictureMetadata.h"

namespace nuvra {

// Not built yet: finds nothing and writes nothing, so such files are packed as they are.
QStringList imageMetadataTags(const QString&, bool) { return {}; }
bool sanitizeImage(const QString&, const QString&, bool) { return false; }

}  // namespace nuvra
