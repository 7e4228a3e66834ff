/*
 * Builds the PDF files that the metadata tests read, assembling objects in memory with qpdf and
 * then writing them out in one go. A general sample is driven by a description of its pages,
 * information dictionary and packets, and a second writer places one packet on a chosen kind of
 * object beside a picture that has its own. Both wrap XMP text in a metadata stream through the
 * same helper. The last function works differently: it takes a finished file and appends an
 * incremental update to its bytes, so offsets there are computed by hand.
 */
#include "Metadata/PdfSamples.h"

// qpdf's headers read this macro, so it has to be defined before the first of them is included. At
// 4 they leave out the old PointerHolder class in favour of std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4
#include <gtest/gtest.h>

#include <QFile>
#include <cstdio>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>

namespace nuvra::metadatatest {

namespace {

// Passing the document lets the text contain indirect references. Malformed text makes qpdf throw,
// so a mistake in a sample fails its test.
QPDFObjectHandle parse(QPDF& pdf, const std::string& text) { return QPDFObjectHandle::parse(&pdf, text); }

// A new stream is an indirect object of the document, so storing it under a key writes a
// reference. The two names mark it as XMP metadata.
QPDFObjectHandle metadataStream(QPDF& pdf, const std::string& packet) {
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, packet);
    stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    return stream;
}

// Needs at least one page, because destinations, the form field and its annotation all point at
// the first.
void addDocumentParts(QPDF& pdf, std::vector<QPDFObjectHandle>& pages) {
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle first = pages.front();

    // Indirect because the outline and its item refer to each other; direct objects are written in
    // place and cannot form such a loop.
    QPDFObjectHandle outlines = pdf.makeIndirectObject(parse(pdf, "<< /Type /Outlines /Count 1 >>"));
    QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString("Giriş"));
    item.replaceKey("/Parent", outlines);
    item.replaceKey("/Dest", QPDFObjectHandle::newArray({first, QPDFObjectHandle::newName("/Fit")}));
    outlines.replaceKey("/First", item);
    outlines.replaceKey("/Last", item);
    root.replaceKey("/Outlines", outlines);

    // Field and widget share one dictionary, which PDF allows for a field with a single widget. It
    // is therefore listed twice, in the page's /Annots and in the form's /Fields, and has to be
    // indirect so that both mean the same object.
    QPDFObjectHandle field = pdf.makeIndirectObject(
        parse(pdf, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (ad) /Rect [10 10 200 40] /F 4 >>"));
    field.replaceKey("/V", QPDFObjectHandle::newUnicodeString("Ayşe"));
    field.replaceKey("/P", first);
    first.replaceKey("/Annots", QPDFObjectHandle::newArray({field}));
    QPDFObjectHandle form = parse(pdf, "<< /DA (/Helv 0 Tf 0 g) >>");
    form.replaceKey("/Fields", QPDFObjectHandle::newArray({field}));
    root.replaceKey("/AcroForm", form);

    QPDFObjectHandle attachment = QPDFObjectHandle::newStream(&pdf, "ek dosya içeriği");
    attachment.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/EmbeddedFile"));
    QPDFObjectHandle fileSpec = pdf.makeIndirectObject(parse(pdf, "<< /Type /Filespec /F (ek.txt) /UF (ek.txt) >>"));
    fileSpec.replaceKey("/EF", QPDFObjectHandle::newDictionary({{"/F", attachment}}));
    // Both entries are name trees, whose /Names array alternates key and value: "intro" is
    // followed by its destination, "ek.txt" by its file specification.
    QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
    names.replaceKey("/Dests",
                     QPDFObjectHandle::newDictionary(
                         {{"/Names", QPDFObjectHandle::newArray(
                                         {QPDFObjectHandle::newString("intro"),
                                          QPDFObjectHandle::newArray({first, QPDFObjectHandle::newName("/Fit")})})}}));
    names.replaceKey("/EmbeddedFiles",
                     QPDFObjectHandle::newDictionary(
                         {{"/Names", QPDFObjectHandle::newArray({QPDFObjectHandle::newString("ek.txt"), fileSpec})}}));
    root.replaceKey("/Names", names);

    // One range starting at page index 0 with lower-case Roman numbers, so the pages are labelled
    // i, ii and so on.
    root.replaceKey("/PageLabels", parse(pdf, "<< /Nums [0 << /S /r >>] >>"));
    root.replaceKey("/MarkInfo", parse(pdf, "<< /Marked true >>"));
    root.replaceKey("/StructTreeRoot", pdf.makeIndirectObject(parse(pdf, "<< /Type /StructTreeRoot >>")));
}

}  // namespace

// The property serves as both start and end tag, so its prefix must be one declared here: dc, xmp,
// pdf or xmpMM. The value goes in unescaped, which lets callers pass nested lists but leaves them
// to escape special characters.
std::string xmpPacket(const std::string& property, const std::string& value) {
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" "
           "xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\">"
           "<" +
           property + ">" + value + "</" + property +
           ">"
           "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

void writePdf(const QString& path, const PdfSample& sample) {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper document(pdf);
    for (int i = 0; i < sample.pages; ++i) {
        QPDFObjectHandle page =
            pdf.makeIndirectObject(parse(pdf, "<< /Type /Page /MediaBox [0 0 300 200] /Resources << >> >>"));
        // The number in the text makes the pages differ from one another: the first shows "Sayfa
        // 1", the second "Sayfa 2".
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(
                                         &pdf, "BT /F1 12 Tf 20 100 Td (Sayfa " + std::to_string(i + 1) + ") Tj ET"));
        if (sample.pageMetadata) {
            page.replaceKey("/Metadata", metadataStream(pdf, xmpPacket("dc:title", "Sayfa")));
            page.replaceKey("/PieceInfo", parse(pdf, "<< /Nuvra << /LastModified (D:20240101) /Private (x) >> >>"));
        }
        // Runs after the general page metadata and touches the first page alone, so a packet or
        // piece information given for that page replaces the standard one.
        if (i == 0 && !sample.pageXmp.empty()) page.replaceKey("/Metadata", metadataStream(pdf, sample.pageXmp));
        if (i == 0 && !sample.pagePieceInfo.empty()) page.replaceKey("/PieceInfo", parse(pdf, sample.pagePieceInfo));
        document.addPage(QPDFPageObjectHelper(page), false);
    }
    if (!sample.info.empty()) {
        // Indirect, so that the trailer and, when asked for, the catalog hold references to one
        // dictionary and not two copies of it.
        QPDFObjectHandle info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        for (const auto& [key, value] : sample.info) info.replaceKey(key, parse(pdf, value));
        pdf.getTrailer().replaceKey("/Info", info);
        if (sample.infoInCatalog) pdf.getRoot().replaceKey("/DocumentInfo", info);
    }
    if (!sample.xmp.empty()) pdf.getRoot().replaceKey("/Metadata", metadataStream(pdf, sample.xmp));
    if (sample.documentParts) {
        // Taken after the loop, when the page tree holds all the pages.
        std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
        addDocumentParts(pdf, pages);
    }
    const QByteArray name = QFile::encodeName(path);  // the writer keeps the pointer until it writes
    QPDFWriter writer(pdf, name.constData());
    writer.write();
}

// Must differ from the creator that callers pass to the function below, or a search of the text
// could not tell the picture's packet from the document's.
const char* const kPictureCreator = "Kamera Sahibi";

namespace {

// The creator is placed in an ordered list, the form XMP gives this property, and goes into the
// XML unescaped.
QPDFObjectHandle creatorPacket(QPDF& pdf, const std::string& creator) {
    return metadataStream(pdf, xmpPacket("dc:creator", "<rdf:Seq><rdf:li>" + creator + "</rdf:li></rdf:Seq>"));
}

}  // namespace

void writePdfWithPacketOn(const QString& path, PacketOwner owner, const std::string& creator) {
    QPDF pdf;
    pdf.emptyPDF();
    // Two by two pixels at 8 bits of grey take 4 bytes, which matches the dictionary set next.
    QPDFObjectHandle picture = QPDFObjectHandle::newStream(&pdf, std::string(4, '\x80'));
    picture.replaceDict(parse(pdf,
                              "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                              "/BitsPerComponent 8 >>"));
    // Has to follow replaceDict, which swaps the whole dictionary and would drop a packet set
    // earlier.
    picture.getDict().replaceKey("/Metadata", creatorPacket(pdf, kPictureCreator));
    QPDFObjectHandle descriptor = pdf.makeIndirectObject(
        parse(pdf,
              "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /FontBBox [0 -200 1000 900] "
              "/ItalicAngle 0 /Ascent 700 /Descent -200 /CapHeight 700 /StemV 80 >>"));
    QPDFObjectHandle font = parse(pdf, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    font.replaceKey("/FontDescriptor", descriptor);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", QPDFObjectHandle::newDictionary({{"/F1", font}}));
    resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary({{"/Im1", picture}}));
    QPDFObjectHandle page = pdf.makeIndirectObject(parse(pdf, "<< /Type /Page /MediaBox [0 0 300 200] >>"));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(
                                     &pdf, "q 40 0 0 40 20 20 cm /Im1 Do Q BT /F1 12 Tf 20 100 Td (Sayfa) Tj ET"));
    // The page is already an indirect object, so the keys set on it below still reach the
    // document.
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);

    // A direct object, as the page's list holds it: the packet's owner need not be an object of its own.
    QPDFObjectHandle note = parse(pdf, "<< /Type /Annot /Subtype /Text /Rect [200 150 220 170] /Contents (Not) >>");
    QPDFObjectHandle field = pdf.makeIndirectObject(parse(pdf, "<< /FT /Tx /T (ad) >>"));
    field.replaceKey("/V", QPDFObjectHandle::newUnicodeString("Ayşe"));
    // Here the widget is separate from its field, so the page's /Annots does not list the field
    // itself. A packet on it is found through the form's /Fields or the widget's /Parent.
    QPDFObjectHandle widget =
        pdf.makeIndirectObject(parse(pdf, "<< /Type /Annot /Subtype /Widget /Rect [10 150 150 180] /F 4 >>"));
    widget.replaceKey("/Parent", field);
    widget.replaceKey("/P", page);
    field.replaceKey("/Kids", QPDFObjectHandle::newArray({widget}));
    page.replaceKey("/Annots", QPDFObjectHandle::newArray({note, widget}));
    QPDFObjectHandle form = parse(pdf, "<< /DA (/Helv 0 Tf 0 g) >>");
    form.replaceKey("/Fields", QPDFObjectHandle::newArray({field}));
    pdf.getRoot().replaceKey("/AcroForm", form);

    // Copies of a qpdf handle share one object, so a key set now also shows in the arrays and
    // dictionaries that already hold it. The direct note depends on this, as it is already in the
    // page's /Annots.
    switch (owner) {
        case PacketOwner::fontDescriptor:
            descriptor.replaceKey("/Metadata", creatorPacket(pdf, creator));
            break;
        case PacketOwner::annotation:
            note.replaceKey("/Metadata", creatorPacket(pdf, creator));
            break;
        case PacketOwner::formField:
            field.replaceKey("/Metadata", creatorPacket(pdf, creator));
            break;
        case PacketOwner::pageTree:
            pdf.getRoot().getKey("/Pages").replaceKey("/Metadata", creatorPacket(pdf, creator));
            break;
        case PacketOwner::pictureOnly:
            break;
    }
    const QByteArray name = QFile::encodeName(path);
    QPDFWriter writer(pdf, name.constData());
    writer.write();
}

// Appends a new version of the catalog without its packet and leaves all earlier bytes as they
// were. A reader following the newest cross-reference section sees no /Metadata on the catalog,
// while the old packet is still in the file.
void appendUpdateWithoutMetadata(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    // The last occurrence belongs to the newest section, which is the one the update must link
    // back to.
    const qsizetype startAt = bytes.lastIndexOf("startxref");
    ASSERT_GE(startAt, 0);
    // Skips the 9 characters of the keyword and reads the next line as a number, so "startxref",
    // "1234", "%%EOF" gives 1234.
    const long long previous = bytes.mid(startAt + 9).trimmed().split('\n').front().trimmed().toLongLong();

    QPDF pdf;
    // qpdf reads from this buffer without copying it and loads objects as they are needed, so the
    // bytes must outlive the document.
    pdf.processMemoryFile("written", bytes.constData(), size_t(bytes.size()));
    QPDFObjectHandle root = pdf.getTrailer().getKey("/Root");
    const QPDFObjGen rootId = root.getObjGen();
    root.removeKey("/Metadata");

    std::string update = "\n";
    // The update opens with a line break, so the object starts one byte past the old end: at 5001
    // for a file of 5000 bytes.
    const long long rootAt = bytes.size() + 1;
    // Reusing the number and generation is what makes this object supersede the old catalog.
    // unparseResolved writes out the dictionary, where unparse would give just the reference.
    update += std::to_string(rootId.getObj()) + " " + std::to_string(rootId.getGen()) + " obj\n" +
              root.unparseResolved() + "\nendobj\n";
    // Taken before the table is appended, so it is the offset at which the table will start.
    const long long xrefAt = bytes.size() + qsizetype(update.size());
    // A cross-reference entry is exactly 20 bytes: 10 digits, a space, 5 digits, a space, the
    // letter, a space and a line break. One more holds the terminating zero.
    char entry[21];
    std::snprintf(entry, sizeof entry, "%010lld %05d n \n", rootAt, rootId.getGen());
    update += "xref\n0 1\n0000000000 65535 f \n" + std::to_string(rootId.getObj()) + " 1\n" + entry;
    // No object number is added, so /Size stays as it was. /Prev leads to the older section for
    // the objects not listed here, and this trailer names no /Info.
    update += "trailer\n<< /Size " + std::to_string(pdf.getTrailer().getKey("/Size").getIntValue()) + " /Root " +
              root.unparse() + " /Prev " + std::to_string(previous) + " >>\nstartxref\n" + std::to_string(xrefAt) +
              "\n%%EOF\n";
    // Writing must begin at the old end, since the offsets above were counted from there.
    file.seek(bytes.size());
    ASSERT_EQ(file.write(update.data(), qint64(update.size())), qint64(update.size()));
}

}  // namespace nuvra::metadatatest
