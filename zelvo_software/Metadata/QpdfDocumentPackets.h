#pragma once

#include <functional>
#include <set>

// qpdf's types, which this header does not spell out.
class QPDF;
class QPDFObjGen;
class QPDFObjectHandle;

namespace nuvra {

// The XMP packets (/Metadata) of a document's own: the catalog's, the page tree's, the pages', fonts'
// descriptors', annotations', form fields', of every dictionary the trailer reaches but a picture's, whose
// packet is the picture's own metadata and stays with it. Built as C++17, as QpdfDocument is; this header
// holds no qpdf type.
struct QpdfDocumentPackets {
    // Calls `packet` once for each owner with its /Metadata value as it is stored (a reference may read as
    // null). Tests cancellation as it goes. With `reached`, it gets every object the walk reached from the
    // trailer: all the document's objects that a reader can come to.
    static void forEach(QPDF& pdf, const std::function<void(QPDFObjectHandle packet)>& packet,
                        std::set<QPDFObjGen>* reached = nullptr);
    // Removes each of them from its owner.
    static void remove(QPDF& pdf);
};

}  // namespace nuvra
