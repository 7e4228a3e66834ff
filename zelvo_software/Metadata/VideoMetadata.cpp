#include "Metadata/VideoMetadata.h"

namespace nuvra {

// Not built yet: finds nothing and writes nothing, so such files are packed as they are.
QStringList videoMetadataTags(const QString&) { return {}; }
bool sanitizeVideoBlocking(const QString&, const QString&) { return false; }

}  // namespace nuvra
