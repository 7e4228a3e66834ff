// Fuzzes the PDF metadata detection and scrub (through qpdf) with arbitrary files: every input ends in
// findings, none, or the scrub's own refusal, never in a crash or a hang. A copy the scrub writes shows
// no document metadata to the detection.

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "Metadata/MetadataFindings.h"
#include "Metadata/PdfMetadata.h"
#include "Models/ArchiveError.h"

using namespace nuvra;

namespace {

const QTemporaryDir& folder() {
    static const QTemporaryDir made;
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString source = folder().filePath(QStringLiteral("input.pdf"));
    const QString copy = folder().filePath(QStringLiteral("copy.pdf"));
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    (void)pdfMetadataTags(source, true);
    QFile::remove(copy);
    try {
        if (sanitizePdf(source, copy) && !pdfMetadataTags(copy, true).isEmpty()) std::abort();
    } catch (const ArchiveError&) {
        if (QFile::exists(copy)) std::abort();  // a refused scrub leaves no copy
    } catch (const MetadataCheckedInPart&) {
        if (QFile::exists(copy)) std::abort();
    }
    return 0;
}
