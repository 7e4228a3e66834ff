#include "Metadata/OfficeMetadata.h"

namespace nuvra {

// Not built yet: finds nothing and writes nothing, so such files are packed as they are.
QStringList officeMetadataTags(const QString&, bool) { return {}; }
bool sanitizeOfficeDocument(const QString&, const QString&, bool) { return false; }

}  // namespace nuvra
