#pragma once

#include <QByteArray>

namespace nuvra {

// Which kinds of document fields an XMP packet fills, in the terms of a PDF's information dictionary:
// descriptive (title, creator, description, subject, keywords, creator tool) and technical (producer and
// dates). A field counts when it holds some non-blank text, as an element or as an attribute.
struct XmpDocumentFields {
    bool descriptive = false;
    bool technical = false;

    // What the well-formed part of the packet shows; a packet that is not XML shows nothing.
    static XmpDocumentFields of(const QByteArray& packet);
};

}  // namespace nuvra
