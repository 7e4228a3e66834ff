#pragma once

#include <QString>
#include <QtGlobal>

namespace nuvra::metadatatest {

// Small PDFs, written by hand, whose one Flate stream inflates to `inflatedBytes` (a whole number of MiB):
// the file stays about a thousandth of that, so a reader that inflates without a bound shows it in its
// memory. The information dictionary holds a title in both.
enum class PdfBomb {
    catalogMetadata,      // the catalog's /Metadata stream
    infoObjectStream,     // the object stream that holds the information dictionary (a cross-reference stream file)
    crossReferenceStream  // the cross-reference stream itself, its rows followed by zeros
};

void writePdfBomb(const QString& path, PdfBomb bomb, quint64 inflatedBytes);

// A document with a title and `count` object streams that nothing refers to, each inflating to
// `inflatedBytes`: each within any bound, slow to read all together.
void writePdfWithObjectStreams(const QString& path, int count, quint64 inflatedBytes);

}  // namespace nuvra::metadatatest
