#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>

namespace nuvra {

// What a PDF says about itself, as far as metadata goes.
struct PdfInformation {
    bool descriptive = false;             // a title, author, subject, creator or keywords with a value
    bool technical = false;               // a producer, creation or modification date with a value
    std::optional<QByteArray> xmpPacket;  // the catalog's /Metadata stream, decoded
    std::size_t pageCount = 0;
};

// The one place that talks to qpdf. Its source is built as C++17: qpdf's headers do not compile as C++20
// with clang and libstdc++ 12, so this header holds no qpdf type.
struct QpdfDocument {
    // The information dictionary's fields (a value counts unless absent, null, blank text, or an empty list or
    // dictionary), the catalog's XMP packet and the page count. Throws std::exception when the file cannot
    // be read as a PDF.
    static PdfInformation read(const QString& path);

    // Writes the whole document again into `descriptor` (a new, empty file; not closed here) without the
    // trailer's /Info, the catalog's /Metadata and the pages' /Metadata and /PieceInfo, and synchronizes it.
    // Returns the source's page count. Throws std::exception.
    static std::size_t writeWithoutMetadata(const QString& sourcePath, int descriptor);
};

}  // namespace nuvra
