#pragma once

#include <QString>
#include <string>
#include <utility>
#include <vector>

namespace nuvra::metadatatest {

// A small PDF written with qpdf for the tests: pages, an information dictionary, a catalog XMP packet, and
// optionally everything a document carries besides its pages.
struct PdfSample {
    int pages = 2;
    // Information dictionary entries: key and value in PDF syntax, e.g. {"/Title", "(Rapor)"}.
    std::vector<std::pair<std::string, std::string>> info;
    bool infoInCatalog = false;  // the catalog refers to the information dictionary too
    std::string xmp;             // the catalog's /Metadata packet; none when empty
    bool pageMetadata = false;   // /Metadata and /PieceInfo on every page
    std::string pageXmp;         // the first page's own /Metadata packet alone; none when empty
    std::string pagePieceInfo;   // the first page's /PieceInfo alone, in PDF syntax; none when empty
    // An outline entry "Giriş", a text field "ad" with the value "Ayşe", a named destination "intro", an
    // attached file "ek.txt", page labels and a structure tree.
    bool documentParts = false;
};

void writePdf(const QString& path, const PdfSample& sample);

// Appends an update to a written PDF, as an editor saving in place does: a trailer without /Info and a
// catalog without /Metadata. The earlier revision stays in the file before it, whole.
void appendUpdateWithoutMetadata(const QString& path);

// Where a packet naming a creator sits besides the catalog and the pages, in a document of one page that
// shows a picture and a text: a font's descriptor, an annotation (held directly in the page's list), a form
// field (apart from its widget), the page tree's root, or none but the picture, whose own packet names its
// camera's owner in every case.
enum class PacketOwner { fontDescriptor, annotation, formField, pageTree, pictureOnly };
void writePdfWithPacketOn(const QString& path, PacketOwner owner, const std::string& creator);
// The creator that the picture's own packet names.
extern const char* const kPictureCreator;

// An XMP packet with one property element, e.g. xmpPacket("dc:title", "<rdf:Alt><rdf:li>Rapor</rdf:li></rdf:Alt>").
std::string xmpPacket(const std::string& property, const std::string& value);

}  // namespace nuvra::metadatatest
