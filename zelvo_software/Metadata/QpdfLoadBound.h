#pragma once

#include <QString>
#include <cstddef>

namespace nuvra {

class QpdfInput;

// What reading one document may cost as a whole, from its file's size: a few small streams each within
// the bound can still add up to gigabytes, and a short run of deflated zeros to millions of objects, each
// of which qpdf keeps in a few hundred bytes.
struct PdfCostBounds {
    std::size_t stream = 0;           // one object stream or XMP packet, decoded
    std::size_t crossReferences = 0;  // every cross-reference stream of the file together, decoded
    std::size_t objectStreams = 0;    // every object stream of the file together, decoded
    std::size_t elements = 0;         // the numbers, names, strings, arrays and dictionaries of the file's
                                      // own syntax and of its object streams together

    static PdfCostBounds forFileSize(std::size_t fileSize);
};

// qpdf inflates a cross-reference stream whole while it opens a document, and an object stream whole the
// first time one of its objects is needed, which may be while it opens; neither can be stopped from outside,
// and a parsed object stream's objects all stay in memory. So before qpdf is given a file, its syntax is
// counted, and every stream in its bytes that says it is one of those is decoded into a counter, as qpdf
// would decode it. Built as C++17, as QpdfDocument is; this header holds no qpdf type.
struct QpdfLoadBound {
    // Throws PdfStreamTooLarge when the document passes one of `bounds`, or when such a stream names its
    // filters indirectly (they cannot be followed before the document is open); std::runtime_error when
    // the file's objects overlap so much that searching them would take far longer than reading the file;
    // TaskCancelled when the job is cancelled. Says nothing about whether qpdf can read the rest.
    static void require(const QpdfInput& input, const PdfCostBounds& bounds);
};

}  // namespace nuvra
