#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "Metadata/MetadataFindings.h"

namespace nuvra {

// The metadata of one revision of a PDF.
struct PdfRevisionMetadata {
    // A title, author, subject, creator or keywords with a value, or any key outside the standard ones
    // (an office suite's /Company, /SourceModified) with one.
    bool descriptive = false;
    bool technical = false;  // a producer, creation or modification date with a value
    // The document's own /Metadata streams (QpdfDocumentPackets), decoded, a shared one once.
    std::vector<QByteArray> xmpPackets;
};

// What a PDF says about itself, as far as metadata goes: its current revision's, and the earlier revisions'
// that updates appended since left in the file, where any reader can still roll back to them.
struct PdfInformation : PdfRevisionMetadata {
    std::vector<PdfRevisionMetadata> earlierRevisions;  // the most recent first
    std::size_t pageCount = 0;
    // Bytes other than line ends after the last end marker: no reader shows them, so nothing tells what they
    // hold (another file appended, a user's notes).
    bool dataAfterEnd = false;
    // Objects that no revision reaches from its trailer (QpdfUnreadObjects): no reader shows what they hold.
    bool unreadObjects = false;
};

// A stream, or the document's streams and objects together, past what the document can plausibly need
// (PdfCostBounds): the document cannot be checked.
struct PdfStreamTooLarge : std::runtime_error {
    PdfStreamTooLarge() : std::runtime_error("a PDF stream inflates past its bound") {}
};

// An object that holds metadata is in the file, but the reader could not read it whole (nested past its
// depth, or too broken to parse) and sees a null: what it holds cannot be checked.
struct PdfObjectUnreadable : MetadataCheckedInPart {
    PdfObjectUnreadable() : MetadataCheckedInPart("a PDF metadata object cannot be read whole") {}
};

// The one place that talks to qpdf. Its source is built as C++17: qpdf's headers do not compile as C++20
// with clang and libstdc++ 12, so this header holds no qpdf type.
struct QpdfDocument {
    static constexpr std::size_t kEarlierRevisionsRead = 32;

    // The information dictionary's fields (a value counts unless absent, null, blank text, or an empty list or
    // dictionary; a page's /PieceInfo with a value counts as descriptive), the document's own XMP packets,
    // the page count, whether data follows the last end marker and whether the file holds objects that no revision
    // reaches (or their place cannot be told); the same fields of each earlier revision that
    // opens on its own (the file up to one of its earlier end markers); past kEarlierRevisionsRead markers tried, the
    // rest are taken as holding values, as is one whose metadata cannot be read whole. Throws PdfStreamTooLarge when
    // the document passes its PdfCostBounds or its packets together would inflate past its stream bound (what qpdf
    // inflates or parses while opening is measured before it opens the file), PdfObjectUnreadable when the current
    // revision's information dictionary, one of its values, a /Metadata of the document's own or a page's /PieceInfo is
    // in the file but reads as null, TaskCancelled when the job is cancelled, std::exception when the file cannot be
    // read as a PDF.
    static PdfInformation read(const QString& path);

    // Writes the whole document again into `descriptor` (a new, empty file; not closed here) without the
    // trailer's /Info, the document's own /Metadata packets and the pages' /PieceInfo, and synchronizes it.
    // Streams are copied as they are stored, never inflated; the same source always gives the same bytes,
    // with an /ID taken from the written content, not the source's (but for an encrypted source, whose key
    // is bound to its first /ID). Returns the source's page count. Throws PdfStreamTooLarge and
    // TaskCancelled as read() does, std::exception.
    static std::size_t writeWithoutMetadata(const QString& sourcePath, int descriptor);
};

}  // namespace nuvra
