#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>
#include <stdexcept>

namespace nuvra {

// What a PDF says about itself, as far as metadata goes.
struct PdfInformation {
    bool descriptive = false;             // a title, author, subject, creator or keywords with a value
    bool technical = false;               // a producer, creation or modification date with a value
    std::optional<QByteArray> xmpPacket;  // the catalog's /Metadata stream, decoded
    std::size_t pageCount = 0;
};

// A stream, or the document's streams and objects together, past what the document can plausibly need
// (PdfCostBounds): the document cannot be checked.
struct PdfStreamTooLarge : std::runtime_error {
    PdfStreamTooLarge() : std::runtime_error("a PDF stream inflates past its bound") {}
};

// The one place that talks to qpdf. Its source is built as C++17: qpdf's headers do not compile as C++20
// with clang and libstdc++ 12, so this header holds no qpdf type.
struct QpdfDocument {
    // The information dictionary's fields (a value counts unless absent, null, blank text, or an empty list or
    // dictionary), the catalog's XMP packet and the page count. Throws PdfStreamTooLarge when the document
    // passes its PdfCostBounds or the packet would inflate past its stream bound (what qpdf inflates or
    // parses while opening is measured before it opens the file), TaskCancelled when the job is
    // cancelled, std::exception when the file cannot be read as a PDF.
    static PdfInformation read(const QString& path);

    // Writes the whole document again into `descriptor` (a new, empty file; not closed here) without the
    // trailer's /Info, the catalog's /Metadata and the pages' /Metadata and /PieceInfo, and synchronizes it.
    // Streams are copied as they are stored, never inflated; the same source always gives the same bytes,
    // with an /ID taken from the written content, not the source's (but for an encrypted source, whose key
    // is bound to its first /ID). Returns the source's page count. Throws PdfStreamTooLarge and
    // TaskCancelled as read() does, std::exception.
    static std::size_t writeWithoutMetadata(const QString& sourcePath, int descriptor);
};

}  // namespace nuvra
