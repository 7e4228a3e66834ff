/*
 * Builds PDF samples that strain a reader's memory, time or nesting depth, or that put an author
 * where a reader may pass over it. Each writer adds numbered objects to a PdfText, which records
 * where each one starts, then closes the document with a cross-reference table or stream made from
 * those offsets and writes it to the path. The shared page tree names its objects by number, so
 * the catalog, the page list and the page must be added first, in that order. Flate data of whole
 * megabytes comes from zlibBomb, which repeats one compressed megabyte and works out the checksum
 * without inflating anything.
 */
#include "Metadata/HostilePdfs.h"

#include <zlib.h>

#include <QFile>
#include <QList>
#include <charconv>
#include <stdexcept>

namespace nuvra::metadatatest {

namespace {

constexpr qsizetype kChunk = 1 << 20;

// A zlib stream of `head`, `chunks` copies of the megabyte `chunk`, then `tail`: the megabyte is deflated
// once after a full flush, and that block, the same every time, is repeated.
QByteArray zlibBomb(const QByteArray& head, const QByteArray& chunk, quint64 chunks, const QByteArray& tail = {}) {
    // Each copy is combined into the checksum below with kChunk as its length, so a chunk of
    // another size would give a wrong Adler-32.
    if (chunk.size() != kChunk) throw std::invalid_argument("whole megabytes only");
    z_stream stream{};
    // Negative window bits give raw deflate. The zlib header and checksum are added by hand at the
    // end, because zlib itself would sum only the chunks it was given, not the repeated ones.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("zlib");
    const auto deflateSome = [&](const QByteArray& input, int flush) {
        QByteArray output(qsizetype(deflateBound(&stream, uLong(input.size())) + 64), '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
        stream.avail_in = uInt(input.size());
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = uInt(output.size());
        if (deflate(&stream, flush) == Z_STREAM_ERROR || stream.avail_in != 0) throw std::runtime_error("zlib");
        output.truncate(output.size() - qsizetype(stream.avail_out));
        return output;
    };
    // A full flush ends on a byte boundary and drops the match history, so no later piece points
    // back into an earlier one. That is what lets the pieces be joined as plain bytes and the
    // block be repeated.
    QByteArray body = deflateSome(head, Z_FULL_FLUSH);
    const QByteArray first = deflateSome(chunk, Z_FULL_FLUSH);
    const QByteArray block = deflateSome(chunk, Z_FULL_FLUSH);
    const QByteArray last = deflateSome(tail, Z_FINISH);
    deflateEnd(&stream);
    // With chunks at 3 the body gets first once and block twice; with 0 both are left out and the
    // head is followed by the final block.
    if (chunks > 0) {
        body += first;
        for (quint64 i = 1; i < chunks; ++i) body += block;
    }
    body += last;

    // adler32_combine joins the sums of two neighbouring runs from their values and the second
    // run's length, so the megabyte is summed once and then only combined.
    uLong adler = adler32(1, reinterpret_cast<const Bytef*>(head.constData()), uInt(head.size()));
    const uLong chunkAdler = adler32(1, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()));
    for (quint64 i = 0; i < chunks; ++i) adler = adler32_combine(adler, chunkAdler, kChunk);
    adler = adler32_combine(adler, adler32(1, reinterpret_cast<const Bytef*>(tail.constData()), uInt(tail.size())),
                            tail.size());
    // Read as a big-endian number, a zlib header must be a multiple of 31: 0x78DA is 30938, or 31
    // times 998. The Adler-32 follows the data, high byte first.
    QByteArray zlib("\x78\xDA", 2);
    zlib += body;
    for (int shift = 24; shift >= 0; shift -= 8) zlib += char((adler >> shift) & 0xFF);
    return zlib;
}

QByteArray zlibBomb(const QByteArray& head, char fill, quint64 fillBytes) {
    // The head comes on top of fillBytes: 3 MiB of fill gives three chunks, and a stream that
    // inflates to 3 MiB plus the head. 1.5 MiB leaves a remainder and throws.
    if (fillBytes % kChunk != 0) throw std::invalid_argument("whole megabytes only");
    return zlibBomb(head, QByteArray(kChunk, fill), fillBytes / kChunk);
}

// Numbered objects, written in order after the header; the offsets go into the cross-reference section.
struct PdfText {
    QByteArray bytes = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;  // of objects 1, 2, ...

    // The offset is taken before anything is appended, so it points at the object's number. That
    // number is the list's new size, so an entry added to offsets by hand uses up a number without
    // writing an object.
    void object(const QByteArray& body) {
        offsets.append(bytes.size());
        bytes += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    }
    // The dictionary is passed without its brackets, and /Length counts the stored bytes, not the
    // inflated ones.
    void stream(const QByteArray& dictionary, const QByteArray& data) {
        object("<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data +
               "\nendstream");
    }
};

const QByteArray kPages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
const QByteArray kPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>";
const QByteArray kInfo = "<< /Title (Gizli Rapor) /Author (Ay\\376e) >>";

// One row of a cross-reference stream whose fields are 1, 4 and 2 bytes wide.
QByteArray crossReferenceRow(int type, quint32 field1, quint16 field2) {
    QByteArray row(1, char(type));
    for (int shift = 24; shift >= 0; shift -= 8) row += char((field1 >> shift) & 0xFF);
    row += char(field2 >> 8);
    row += char(field2 & 0xFF);
    return row;
}

// The objects in order, then a cross-reference table and a trailer naming the catalog and the information
// (none when `info` is 0); an object whose offset is -1 is listed as free.
void finishWithTable(PdfText& pdf, int info) {
    const qsizetype xref = pdf.bytes.size();
    pdf.bytes += "xref\n0 " + QByteArray::number(pdf.offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : pdf.offsets) {
        // Each row must be exactly 20 bytes, because a reader may find a row by multiplication:
        // offset 1234 is padded to 0000001234, and the rest of the row adds 10 bytes.
        pdf.bytes += offset < 0 ? QByteArray("0000000000 65535 f \n")
                                : QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    const QByteArray infoKey = info > 0 ? " /Info " + QByteArray::number(info) + " 0 R" : QByteArray();
    pdf.bytes += "trailer\n<< /Size " + QByteArray::number(pdf.offsets.size() + 1) + " /Root 1 0 R" + infoKey +
                 " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the sample");
}

QByteArray catalogMetadataBomb(quint64 inflatedBytes) {
    PdfText pdf;
    // The catalog's reference to object 4 and the 5 given to finishWithTable hold only while the
    // metadata stream is added fourth and the information dictionary fifth.
    pdf.object("<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>");
    pdf.object(kPages);
    pdf.object(kPage);
    pdf.stream("/Type /Metadata /Subtype /XML /Filter /FlateDecode",
               zlibBomb("<?xpacket begin=\"\"?>", ' ', inflatedBytes));
    pdf.object(kInfo);
    finishWithTable(pdf, 5);
    return pdf.bytes;
}

QByteArray infoObjectStreamBomb(quint64 inflatedBytes) {
    PdfText pdf;
    pdf.object("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(kPages);
    pdf.object(kPage);
    // Object 5, the information dictionary, is the stream's only object, followed by padding.
    const QByteArray header = "5 0 ";
    // /First is where the objects begin after the pairs of number and offset. The header is 4
    // bytes here, so object 5 starts at byte 4 of the inflated stream.
    pdf.stream("/Type /ObjStm /N 1 /First " + QByteArray::number(header.size()) + " /Filter /FlateDecode",
               zlibBomb(header + kInfo + ' ', ' ', inflatedBytes));

    // Object 6: the cross-reference stream, fields of 1, 4 and 2 bytes, stored uncompressed.
    const qsizetype xref = pdf.bytes.size();
    // Seven rows in object order, to match /Size 7: the free object 0, objects 1 to 4 by offset,
    // then 5 and 6.
    QByteArray rows = crossReferenceRow(0, 0, 0xFFFF);
    for (qsizetype offset : pdf.offsets) rows += crossReferenceRow(1, quint32(offset), 0);
    rows += crossReferenceRow(2, 4, 0);              // object 5 in object stream 4, at index 0
    rows += crossReferenceRow(1, quint32(xref), 0);  // object 6, this stream
    pdf.offsets.append(-1);                          // object 5 has no offset of its own
    pdf.stream("/Type /XRef /Size 7 /W [1 4 2] /Root 1 0 R /Info 5 0 R", rows);
    pdf.bytes += "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf.bytes;
}

QByteArray crossReferenceStreamBomb(quint64 inflatedBytes) {
    PdfText pdf;
    pdf.object("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(kPages);
    pdf.object(kPage);
    pdf.object(kInfo);
    // Object 5: the cross-reference stream, fields of 1, 4 and 2 bytes, deflated with zeros after its rows.
    const qsizetype xref = pdf.bytes.size();
    // Six rows of 7 bytes, 42 in all, are what /Size 6 calls for; the table is complete before the
    // zeros start.
    QByteArray rows = crossReferenceRow(0, 0, 0xFFFF);
    for (qsizetype offset : pdf.offsets) rows += crossReferenceRow(1, quint32(offset), 0);
    rows += crossReferenceRow(1, quint32(xref), 0);
    pdf.stream("/Type /XRef /Size 6 /W [1 4 2] /Root 1 0 R /Info 4 0 R /Filter /FlateDecode",
               zlibBomb(rows, '\0', inflatedBytes));
    pdf.bytes += "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf.bytes;
}

}  // namespace

void writePdfBomb(const QString& path, PdfBomb bomb, quint64 inflatedBytes) {
    switch (bomb) {
        case PdfBomb::catalogMetadata:
            return writeBytes(path, catalogMetadataBomb(inflatedBytes));
        case PdfBomb::infoObjectStream:
            return writeBytes(path, infoObjectStreamBomb(inflatedBytes));
        case PdfBomb::crossReferenceStream:
            return writeBytes(path, crossReferenceStreamBomb(inflatedBytes));
    }
}

void writePdfWithLongInfoArray(const QString& path, int megabytes) { writePdfWithHiddenInfoArray(path, megabytes, {}); }

void writePdfWithHiddenInfoArray(const QString& path, int megabytes, const QByteArray& stray) {
    PdfText pdf;
    pdf.object("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(kPages);
    pdf.object(kPage);
    // Object 5, the information dictionary, is the stream's only object, after the stray bytes its offset skips.
    const QByteArray header = "5 " + QByteArray::number(stray.size()) + ' ';
    // A zero and its space are 2 bytes, which divide a MiB evenly, so the loop ends at exactly
    // kChunk, as zlibBomb demands, with 524,288 zeros.
    QByteArray zeros;
    while (zeros.size() < kChunk) zeros += "0 ";
    pdf.stream("/Type /ObjStm /N 1 /First " + QByteArray::number(header.size()) + " /Filter /FlateDecode",
               zlibBomb(header + stray + "<< /Title (Gizli Rapor) /Keywords [", zeros, quint64(megabytes), "] >> "));

    const qsizetype xref = pdf.bytes.size();
    QByteArray rows = crossReferenceRow(0, 0, 0xFFFF);
    for (qsizetype offset : pdf.offsets) rows += crossReferenceRow(1, quint32(offset), 0);
    rows += crossReferenceRow(2, 4, 0);
    rows += crossReferenceRow(1, quint32(xref), 0);
    pdf.offsets.append(-1);
    pdf.stream("/Type /XRef /Size 7 /W [1 4 2] /Root 1 0 R /Info 5 0 R", rows);
    pdf.bytes += "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    writeBytes(path, pdf.bytes);
}

void writePdfWithStrayByteBeforeLongArray(const QString& path, int megabytes, const QByteArray& stray) {
    PdfText pdf;
    pdf.object("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(kPages);
    pdf.object(kPage);
    pdf.object("<< /Title (Gizli Rapor) /Keywords 5 0 R >>");
    // Added straight to the bytes, before object() takes its offset: the table still gives the
    // true start of object 5, and the stray line belongs to no object.
    pdf.bytes += stray + '\n';
    QByteArray zeros = "[";
    // The opening bracket makes the size odd, so the loop ends one byte past the target: 1,048,577
    // for one megabyte. The closing bracket is the second extra byte.
    zeros.reserve(qsizetype(megabytes) * kChunk + 2);
    while (zeros.size() < qsizetype(megabytes) * kChunk) zeros += "0 ";
    pdf.object(zeros + ']');
    finishWithTable(pdf, 4);
    writeBytes(path, pdf.bytes);
}

void writePdfWithStrayByteBeforeLargeInfo(const QString& path, int keys, const QByteArray& stray) {
    PdfText pdf;
    pdf.object("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(kPages);
    pdf.object(kPage);
    pdf.bytes += stray + '\n';
    QByteArray info = "<< /Title (Gizli Rapor)";
    info.reserve(qsizetype(keys) * 12 + 32);
    // Appended in place: millions of temporaries would cost this process more than the reader's child.
    char digits[16];
    for (int key = 0; key < keys; ++key) {
        info += " /K";
        // to_chars writes no terminating zero, so append needs the length.
        info.append(digits, std::to_chars(digits, digits + sizeof digits, key).ptr - digits);
        info += " 0";
    }
    pdf.object(info + " >>");
    finishWithTable(pdf, 4);
    writeBytes(path, pdf.bytes);
}

void writePdfWithDeepInfo(const QString& path, int levels) {
    PdfText pdf;
    pdf.object("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(kPages);
    pdf.object(kPage);
    // As many brackets close as open, so 3 levels give [[[]]]: the list is well formed and only
    // its depth is unusual.
    pdf.object("<< /Author (Ay\\376e Y\\375lmaz) /Nested " + QByteArray(levels, '[') + QByteArray(levels, ']') + " >>");
    finishWithTable(pdf, 4);
    writeBytes(path, pdf.bytes);
}

void writePdfWithDeepAuthor(const QString& path, int levels) {
    PdfText pdf;
    pdf.object("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(kPages);
    pdf.object(kPage);
    pdf.object("<< /Author 5 0 R >>");
    pdf.object("[(Ayse Yilmaz) " + QByteArray(levels, '[') + QByteArray(levels, ']') + "]");
    finishWithTable(pdf, 4);
    writeBytes(path, pdf.bytes);
}

void writePdfWithChainedCrossReferences(const QString& path, int count, int rowsEach) {
    PdfText pdf;
    pdf.object("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(kPages);
    pdf.object(kPage);
    pdf.object(kInfo);
    // The sections are objects too and take numbers from 5 up, though no row lists them. They stay
    // below the listed numbers while count is under 995.
    const int firstListed = 1000;
    const QByteArray size = QByteArray::number(firstListed + count * rowsEach);
    qsizetype previous = -1;
    // Oldest first, since /Prev needs the offset of a section already written. The loop runs count
    // + 1 times; the last turn writes the newest section, the one startxref names.
    for (int i = 0; i <= count; ++i) {
        // The older sections each list their own objects, all at the catalog's offset; the newest lists the
        // document's own objects.
        const bool newest = i == count;
        QByteArray rows;
        QByteArray index;
        if (newest) {
            rows = crossReferenceRow(0, 0, 0xFFFF);
            // By now offsets also holds the sections written so far, so only the first four, the
            // document's own objects, are taken.
            for (qsizetype offset : pdf.offsets.first(4)) rows += crossReferenceRow(1, quint32(offset), 0);
            index = "0 5";
        } else {
            const QByteArray row = crossReferenceRow(1, quint32(pdf.offsets.first()), 0);
            for (int r = 0; r < rowsEach; ++r) rows += row;
            // With 500 rows each, the first section's index is "1000 500" and the second's "1500
            // 500", so the ranges never overlap.
            index = QByteArray::number(firstListed + i * rowsEach) + ' ' + QByteArray::number(rowsEach);
        }
        QByteArray dictionary = "/Type /XRef /Size " + size + " /Index [" + index + "] /W [1 4 2] /Filter /FlateDecode";
        if (previous >= 0) dictionary += " /Prev " + QByteArray::number(previous);
        if (newest) dictionary += " /Root 1 0 R /Info 4 0 R";
        previous = pdf.bytes.size();
        // qCompress puts a 4-byte length before the zlib stream. /FlateDecode expects the stream
        // alone, so mid(4) drops it.
        pdf.stream(dictionary, qCompress(rows, 9).mid(4));
    }
    pdf.bytes += "startxref\n" + QByteArray::number(previous) + "\n%%EOF\n";
    writeBytes(path, pdf.bytes);
}

QByteArray writePdfWithTwiceDeflatedContents(const QString& path, quint64 inflatedBytes) {
    PdfText pdf;
    pdf.object("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(kPages);
    pdf.object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 5 0 R >>");
    pdf.object(kInfo);
    // zlibBomb makes the inner layer and qCompress the outer one, which a reader has to undo
    // first.
    const QByteArray stored = qCompress(zlibBomb({}, ' ', inflatedBytes), 9).mid(4);
    pdf.stream("/Filter [/FlateDecode /FlateDecode]", stored);
    finishWithTable(pdf, 4);
    writeBytes(path, pdf.bytes);
    return stored;
}

void writePdfWithUnreadObject(const QString& path, UnreadPdfObject kind, const QByteArray& author) {
    PdfText pdf;
    pdf.object("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(kPages);
    pdf.object(kPage);
    // The author goes into the string and the packet unescaped, so an unbalanced parenthesis or a
    // markup character in it would change the structure around it.
    const QByteArray info = "<< /Author (" + author + ") >>";
    const QByteArray packet =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><dc:creator>" + author + "</dc:creator></x:xmpmeta>";
    // Left at 0, the trailer gets no /Info key; only the two kinds behind references set it.
    int infoObject = 0;
    switch (kind) {
        case UnreadPdfObject::infoBehindOneReference:
        case UnreadPdfObject::infoBehindThreeReferences: {
            const int links = kind == UnreadPdfObject::infoBehindOneReference ? 1 : 3;
            // The number is worked out before object() adds its entry, so each link names the
            // object after it. Three links give 4 to 5, 5 to 6 and 6 to 7, and object 7 is the
            // dictionary.
            for (int link = 0; link < links; ++link) pdf.object(QByteArray::number(pdf.offsets.size() + 2) + " 0 R");
            pdf.object(info);
            infoObject = 4;
            break;
        }
        case UnreadPdfObject::infoInSecondTrailer:
            pdf.object(info);
            break;
        case UnreadPdfObject::unreferencedPacket:
            pdf.stream("/Type /Metadata /Subtype /XML", packet);
            break;
        case UnreadPdfObject::unlistedPacket:
            pdf.stream("/Type /Metadata /Subtype /XML", packet);
            // The packet's bytes stay in the file, but the table now lists its number as free.
            pdf.offsets.last() = -1;
            break;
    }
    finishWithTable(pdf, infoObject);
    if (kind == UnreadPdfObject::infoInSecondTrailer)
        pdf.bytes += "trailer\n<< /Size 5 /Root 1 0 R /Info 4 0 R >>\n%%EOF\n";
    writeBytes(path, pdf.bytes);
}

void writePdfWithObjectStreams(const QString& path, int count, quint64 inflatedBytes) {
    PdfText pdf;
    pdf.object("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(kPages);
    pdf.object(kPage);
    pdf.object(kInfo);
    for (int i = 0; i < count; ++i) {
        // For object 1000 the header is "1000 0 ", 7 bytes, and the object's value is null. The
        // header differs from stream to stream, so each one is built anew.
        const QByteArray header = QByteArray::number(1000 + i) + " 0 ";
        pdf.stream("/Type /ObjStm /N 1 /First " + QByteArray::number(header.size()) + " /Filter /FlateDecode",
                   zlibBomb(header + "null ", ' ', inflatedBytes));
    }
    finishWithTable(pdf, 4);
    writeBytes(path, pdf.bytes);
}

}  // namespace nuvra::metadatatest
