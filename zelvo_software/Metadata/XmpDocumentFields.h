#pragma once

#include <QByteArray>

namespace nuvra {

// Which kinds of document fields an XMP packet fills, in the terms of a PDF's information dictionary:
// technical (producer and dates) and descriptive (every property but those and the file's format and
// identifiers: title, creator, the rights owner, the edit history, a company's own schema). A property
// counts when it holds some non-blank text, as an element, as an attribute, or in the attributes of a
// structure it holds.
struct XmpDocumentFields {
    bool descriptive = false;
    bool technical = false;

    // What the well-formed part of the packet shows; a packet that is not XML shows nothing.
    static XmpDocumentFields of(const QByteArray& packet);
};

}  // namespace nuvra
