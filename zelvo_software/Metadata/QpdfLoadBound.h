#pragma once

#include <QString>
#include <cstddef>

namespace nuvra {

// qpdf inflates a cross-reference stream whole while it opens a document, and an object stream whole the
// first time one of its objects is needed, which may be while it opens; neither can be stopped from outside.
// So before qpdf is given a file, every stream in its bytes that says it is one of those is decoded into a
// counter, as qpdf would decode it. Built as C++17, as QpdfDocument is; this header holds no qpdf type.
struct QpdfLoadBound {
    // Throws PdfStreamTooLarge when such a stream decodes past its bound (`crossReferenceBound` for a
    // cross-reference stream, `bound` for the others), or names its filters indirectly
    // (they cannot be followed before the document is open); std::runtime_error when the file's objects
    // overlap so much that searching them would take far longer than reading the file; TaskCancelled when
    // the job is cancelled. Says nothing about whether qpdf can read the rest.
    static void require(const QString& path, std::size_t bound, std::size_t crossReferenceBound);
};

}  // namespace nuvra
