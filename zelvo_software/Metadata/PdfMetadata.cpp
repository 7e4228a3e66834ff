#include "Metadata/PdfMetadata.h"

namespace nuvra {

// Not built yet: finds nothing and writes nothing, so such files are packed as they are.
QStringList pdfMetadataTags(const QString&, bool) { return {}; }
bool sanitizePdf(const QString&, const QString&) { return false; }

}  // namespace nuvra
