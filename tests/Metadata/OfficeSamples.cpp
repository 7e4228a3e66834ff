/*
 * Builds small docx, xlsx and pptx packages for the tests, first as a list of ZIP items and then
 * as a file. The item list is the common base: helpers extend it with a data item or an attached
 * template before it is written. Other writers start from the finished file and change its bytes,
 * so that the local headers and the central directory tell different stories. They find their
 * place through the end record and repair its fields after inserting bytes, which works only while
 * the package has no comment and no zip64 records. A separate Python script gives an independent
 * opinion on whether a package is sound.
 */
#include "Metadata/OfficeSamples.h"

#include <optional>

#include "FileService/Zip/ZipRecords.h"

namespace nuvra::metadatatest {

namespace {

// What differs between the three document types. The XML strings have no declaration, which
// officePackage puts in front, while the data of the extra parts already includes it.
struct MainPart {
    const char* extension;
    const char* name;
    const char* contentType;
    const char* xml;
    const char* relationshipsName;
    const char* relationships;
    QList<ziptest::ZipItem> extraParts;
};

// An XML declaration is valid only at the very start of a document, so it is joined on where a
// part is assembled and kept out of the shared fragments.
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// The comparison is exact and lower case; an extension other than xlsx or pptx gives the docx
// parts.
MainPart mainPart(const QString& extension) {
    if (extension == QLatin1String("xlsx")) {
        // The sheet's r:id="rId1" leads to the relationship of that Id, whose Target is relative
        // to the workbook's folder: worksheets/sheet1.xml means xl/worksheets/sheet1.xml. Rename
        // one and the other two must follow.
        return {"xlsx",
                "xl/workbook.xml",
                "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                "<sheet name=\"Sayfa1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
                "xl/_rels/workbook.xml.rels",
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>",
                {{QStringLiteral("xl/worksheets/sheet1.xml"),
                  kDeclaration + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                 "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Merhaba</t></is></c>"
                                 "</row></sheetData></worksheet>"}}};
    }
    if (extension == QLatin1String("pptx")) {
        return {"pptx",
                "ppt/presentation.xml",
                "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml",
                "<p:presentation xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"/>",
                "ppt/_rels/presentation.xml.rels",
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>",
                {}};
    }
    return {"docx",
            "word/document.xml",
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
            "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r>"
            "<w:t>Merhaba dünya</w:t></w:r></w:p></w:body></w:document>",
            "word/_rels/document.xml.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>",
            {}};
}

// One row feeds three places in a package: the entry itself, its relationship and, if it has a
// type of its own, its Override.
struct PropertyPart {
    // Written without a leading slash, as ZIP entries and relationship targets have it here; the
    // Override adds the slash.
    const char* name;
    const char* contentType;  // empty: covered by a Default of its extension
    const char* relationshipType;
};

// The order of this table, not that of the sample's list, decides the order of the entries and the
// numbering of their relationship Ids.
constexpr PropertyPart kPropertyParts[] = {
    {"docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml",
     "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"},
    {"docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml",
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties"},
    {"docProps/custom.xml", "application/vnd.openxmlformats-officedocument.custom-properties+xml",
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties"},
    {"docProps/thumbnail.jpeg", "", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail"},
    {"docProps/thumbnail.png", "", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail"},
    {"docProps/thumbnail.emf", "", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail"},
    {"docProps/thumbnail.wmf", "", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail"},
};

// Goes by the end of the name, so a part in another folder gets matching content too. The core
// part carries the name Ayşe Yılmaz, which tests look for; a name that fits none of the three gets
// plain text in place of an image.
QByteArray propertyContent(const QString& name) {
    if (name.endsWith(QLatin1String("core.xml")))
        return kDeclaration +
               "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
               "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:creator>Ayşe Yılmaz</dc:creator>"
               "</cp:coreProperties>";
    if (name.endsWith(QLatin1String("app.xml")))
        return kDeclaration +
               "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
               "<Company>Zelvo</Company></Properties>";
    if (name.endsWith(QLatin1String("custom.xml")))
        return kDeclaration +
               "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\"/>";
    return QByteArray("thumbnail bytes of ") + name.toUtf8();
}

// The target goes in unescaped, so it must hold no quote, ampersand or angle bracket. Backslashes
// and spaces of a Windows path pass through as they are. The Id has to agree with the r:id in the
// settings part.
QByteArray templateRelationships(const QByteArray& target) {
    return kDeclaration +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "attachedTemplate\" Target=\"" +
           target + "\" TargetMode=\"External\"/></Relationships>";
}

}  // namespace

// Defined after the constant it copies, so it is initialised after it. Other source files should
// read it only at run time, because the order of initialisation between files is not fixed.
const QByteArray kOfficeXmlDeclaration = kDeclaration;

// SharePoint's properties of a document, as Word keeps them in a data item.
QByteArray ownerDataItem(const QByteArray& person) {
    // The person is inserted without escaping, so the text must be free of XML markup characters.
    return kDeclaration +
           "<p:properties xmlns:p=\"http://schemas.microsoft.com/office/2006/metadata/properties\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><documentManagement>"
           "<Owner xmlns=\"http://schemas.example.com/owner\"><UserInfo><DisplayName>" +
           person + "</DisplayName><AccountId>12</AccountId></UserInfo></Owner></documentManagement></p:properties>";
}

// The surname here belongs to a cited author, not to the document's owner. The tests expect no
// label for this item, because the document's citations depend on it.
QByteArray bibliographyDataItem() {
    return kDeclaration +
           "<b:Sources xmlns:b=\"http://schemas.openxmlformats.org/officeDocument/2006/bibliography\" "
           "SelectedStyle=\"\\APA.XSL\"><b:Source><b:Tag>Yil24</b:Tag><b:Author><b:Author><b:NameList><b:Person>"
           "<b:Last>Yilmaz</b:Last></b:Person></b:NameList></b:Author></b:Author></b:Source></b:Sources>";
}

// Meant for a docx item list and for one call per list. The main document's relationships are
// replaced, not extended, which loses nothing because the docx sample starts with none; a second
// call would add the same three names again.
void addDataItem(QList<ziptest::ZipItem>& items, const QByteArray& content) {
    for (ziptest::ZipItem& item : items) {
        if (item.path != u"word/_rels/document.xml.rels") continue;
        // The target is relative to the word folder, so ../customXml/item1.xml leads to
        // customXml/item1.xml at the root of the package.
        item.data = kDeclaration +
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/customXml\" Target=\"../customXml/item1.xml\"/></Relationships>";
    }
    items.append({QStringLiteral("customXml/item1.xml"), content});
    items.append({QStringLiteral("customXml/itemProps1.xml"),
                  kDeclaration + "<ds:datastoreItem ds:itemID=\"{6B2C0C55-1D2E-4E5E-9C7A-3A0E2B1F5D11}\" "
                                 "xmlns:ds=\"http://schemas.openxmlformats.org/officeDocument/2006/customXml\"/>"});
    // Completes the chain a reader follows: the document refers to item1.xml, whose own
    // relationships refer to itemProps1.xml beside it.
    items.append({QStringLiteral("customXml/_rels/item1.xml.rels"),
                  kDeclaration +
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/customXmlProps\" Target=\"itemProps1.xml\"/></Relationships>"});
}
// The settings part holds only the Id rId1; the path itself stands in the relationships entry
// added after it. A scrub can therefore make the path neutral there and leave the settings
// untouched.
void addAttachedTemplate(QList<ziptest::ZipItem>& items, const QByteArray& target) {
    items.append({QStringLiteral("word/settings.xml"),
                  kDeclaration + "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                                 "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                 "<w:attachedTemplate r:id=\"rId1\"/></w:settings>"});
    items.append({QStringLiteral("word/_rels/settings.xml.rels"), templateRelationships(target)});
}

QList<ziptest::ZipItem> officePackage(const OfficeSample& sample) {
    const MainPart main = mainPart(sample.extension);
    // Line breaks and indentation stand between the elements, so code that removes an Override has
    // to cope with white space around it. The Default elements cover the thumbnails, which is why
    // only parts with a type of their own get an Override.
    QByteArray types = kDeclaration +
                       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\r\n"
                       "  <Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
                       "relationships+xml\"/>\r\n"
                       "  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\r\n"
                       "  <Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>\r\n"
                       "  <Default Extension=\"png\" ContentType=\"image/png\"/>\r\n"
                       "  <Default Extension=\"emf\" ContentType=\"image/x-emf\"/>\r\n"
                       "  <Default Extension=\"wmf\" ContentType=\"image/x-wmf\"/>\r\n"
                       "  <Override PartName=\"/" +
                       QByteArray(main.name) + "\" ContentType=\"" + main.contentType + "\"/>\r\n";
    QByteArray rels = kDeclaration +
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/officeDocument\" Target=\"" +
                      QByteArray(main.name) + "\"/>";
    QList<ziptest::ZipItem> parts;
    // rId1 is taken by the main part. For core.xml and thumbnail.jpeg the loop gives rId2 and
    // rId3.
    int id = 2;
    for (const PropertyPart& part : kPropertyParts) {
        // A requested name that is not in the table is passed over in silence, so a misspelt part
        // is simply missing from the package.
        if (!sample.propertyParts.contains(QLatin1String(part.name))) continue;
        if (*part.contentType)
            types += "  <Override PartName=\"/" + QByteArray(part.name) + "\" ContentType=\"" + part.contentType +
                     "\"/>\r\n";
        // Targets in _rels/.rels are relative to the root of the package, so the part's name
        // serves unchanged.
        rels += "<Relationship Id=\"rId" + QByteArray::number(id++) + "\" Type=\"" + part.relationshipType +
                "\" Target=\"" + part.name + "\"/>";
        parts.append({QString::fromLatin1(part.name), propertyContent(QString::fromLatin1(part.name))});
    }
    types += "</Types>";
    // This link is in every sample, with or without a core part. Its address ends like the core
    // part's name, so a scrub that matched by text alone would wrongly drop it. The Id rIdWeb
    // cannot collide with the numbered ones.
    rels +=
        "<Relationship Id=\"rIdWeb\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "hyperlink\" Target=\"https://example.com/docProps/core.xml\" TargetMode=\"External\"/>"
        "</Relationships>";

    // The order matters to callers: a test replaces the content types through the first index. The
    // main part and its relationships get their declaration here.
    QList<ziptest::ZipItem> items{{QStringLiteral("[Content_Types].xml"), types},
                                  {QStringLiteral("_rels/"), {}, true},
                                  {QStringLiteral("_rels/.rels"), rels},
                                  {QString::fromLatin1(main.name), kDeclaration + main.xml},
                                  {QString::fromLatin1(main.relationshipsName), kDeclaration + main.relationships}};
    items += main.extraParts;
    // The directory entry is added only if something goes into it.
    if (!parts.isEmpty()) items.append({QStringLiteral("docProps/"), {}, true});
    items += parts;
    return items;
}

void writeOfficePackage(const QString& path, const OfficeSample& sample) {
    ziptest::writeZipItems(path, officePackage(sample));
}

namespace {

// Where the end record begins in a package our writer made (no comment, no zip64).
qsizetype endRecordOf(const QByteArray& package) {
    // The last signature is taken because the data of an entry may contain one as well. The record
    // must then fill the rest of the file exactly, which fails as soon as a comment follows it.
    const qsizetype end = package.lastIndexOf(QByteArray("PK\x05\x06", 4));
    EXPECT_EQ(end, package.size() - zipformat::end::kSize);
    return end;
}

// The local entries fill the file from its start to the directory, so this offset is also their
// total length. Callers use it both as a place to insert and to cut out a single entry.
quint32 directoryOffsetOf(const QByteArray& package) {
    return *uint32LE(package, endRecordOf(package) + zipformat::end::kDirectoryOffsetOffset);
}

}  // namespace

// The part gets a local header and data but no directory record: a reader going by the directory
// misses it, one that streams the file meets it.
void writePackageWithUnlistedPart(const QString& path, const OfficeSample& sample, const QString& part) {
    ziptest::writeZipItems(path, officePackage(sample));
    // Read into memory before the same path is reused for the package with the single part.
    QByteArray package = testsupport::readFile(path);
    ziptest::writeZipItems(path, {{part, propertyContent(part)}});
    const QByteArray single = testsupport::readFile(path);
    const QByteArray entry = single.first(directoryOffsetOf(single));  // header, data and descriptor

    // Both positions are taken before the insertion moves them. The entry goes in right before the
    // directory, so the offsets of the entries already listed stay right.
    const quint32 directory = directoryOffsetOf(package);
    const qsizetype end = endRecordOf(package);
    package.insert(directory, entry);
    // With the directory at 1000, the end record at 1400 and an entry of 150 bytes, the end record
    // is now at 1550 and must say 1150. The count and directory size stay as they were, which
    // leaves the part unlisted.
    ziptest::patchLE32(package, end + entry.size() + zipformat::end::kDirectoryOffsetOffset,
                       directory + quint32(entry.size()));
    testsupport::writeFile(path, package);
}

namespace {

// An entry to add to a package: its directory record (but its offset) and its bytes, from its local header on.
struct AddedEntry {
    ZipCentralDirectoryRecord record;
    QByteArray bytes;
};

// An entry whose local header gives its sizes and CRC-32, without a data descriptor; `listedSize` overrides
// the compressed size the local header gives.
AddedEntry sizedEntry(ZipCentralDirectoryRecord record, const QByteArray& data,
                      std::optional<quint32> listedSize = {}) {
    // Clears the flag that announces a data descriptor, so a reader takes the sizes from the local
    // header.
    record.flags = 0;
    QByteArray local = ZipRecords::localHeader(record, false);
    ziptest::patchLE32(local, zipformat::local::kCompressedSizeOffset - 4, record.crc32);  // before the sizes
    // An override reaches the local header alone. The returned record keeps the real size for the
    // directory, so the two then disagree.
    ziptest::patchLE32(local, zipformat::local::kCompressedSizeOffset,
                       listedSize.value_or(quint32(record.compressedSize)));
    ziptest::patchLE32(local, zipformat::local::kUncompressedSizeOffset, quint32(record.uncompressedSize));
    return {record, local + data};
}

// Adds the entries before the package's directory and their records at its end.
void addEntries(QByteArray& package, QList<AddedEntry> added) {
    const quint32 directory = directoryOffsetOf(package);
    const qsizetype endRecord = endRecordOf(package);
    QByteArray entries;
    QByteArray headers;
    for (AddedEntry& entry : added) {
        // The new entries begin where the directory stood. With that at 1000 and a first entry of
        // 80 bytes, the second one starts at 1080.
        entry.record.localHeaderOffset = directory + quint64(entries.size());
        ZipRecords::appendCentralHeader(headers, entry.record);
        entries += entry.bytes;
    }
    // The old totals are read before the insertions, while the end record is still at its first
    // position.
    const quint16 count = *uint16LE(package, endRecord + zipformat::end::kTotalEntriesOffset) + quint16(added.size());
    const quint32 directorySize =
        *uint32LE(package, endRecord + zipformat::end::kDirectorySizeOffset) + quint32(headers.size());
    package.insert(endRecord, headers);
    package.insert(directory, entries);
    // The headers went in first, at the higher position, so the directory's offset still held for
    // the second insertion. Both lie before the end record and push it back by their combined
    // length.
    const qsizetype movedEnd = endRecord + headers.size() + entries.size();
    // The archive is on a single disk, so the count for this disk and the total must be equal.
    ziptest::patchLE16(package, movedEnd + zipformat::end::kEntriesOnDiskOffset, count);
    ziptest::patchLE16(package, movedEnd + zipformat::end::kTotalEntriesOffset, count);
    ziptest::patchLE32(package, movedEnd + zipformat::end::kDirectorySizeOffset, directorySize);
    // Only the entries lie before the directory's start; the added headers are at its end and do
    // not move it.
    ziptest::patchLE32(package, movedEnd + zipformat::end::kDirectoryOffsetOffset, directory + quint32(entries.size()));
}

// The data is what the file holds, the content what it unpacks to; for a stored entry they are the
// same bytes. The CRC-32 is taken over the content, and addEntries fills in the offset later.
ZipCentralDirectoryRecord recordOf(const QByteArray& name, uint16_t method, const QByteArray& data,
                                   const QByteArray& content) {
    ZipCentralDirectoryRecord record;
    record.pathData = name;
    record.compressionMethod = method;
    record.crc32 = ziptest::crcOf(content);
    record.compressedSize = quint64(data.size());
    record.uncompressedSize = quint64(content.size());
    return record;
}

}  // namespace

// Puts a complete entry inside the data of an image that the directory lists at full length. Each
// case gives a streaming reader a different reason to end the image too early, or to lose its
// start, and then take the inner local header for a real one.
void writePackageWithPartInsideAnother(const QString& path, const OfficeSample& sample, const QString& part,
                                       MisreadEnd end) {
    ziptest::writeZipItems(path, officePackage(sample));
    QByteArray package = testsupport::readFile(path);
    ziptest::writeZipItems(path, {{part, propertyContent(part)}});
    const QByteArray single = testsupport::readFile(path);
    const QByteArray hidden = single.first(directoryOffsetOf(single));  // header, data and descriptor

    const QByteArray name = "word/media/image1.png";
    // The length is given explicitly; these eight bytes are the PNG signature and all that a
    // misled reader takes for the image.
    const QByteArray head("\x89PNG\r\n\x1a\n", 8);
    // Bytes after the inner entry keep it from ending exactly where the image ends.
    const QByteArray tail = hidden + QByteArray("IEND");
    const quint64 headSize = quint64(head.size());
    QList<AddedEntry> added;
    switch (end) {
        case MisreadEnd::descriptor: {
            // The descriptor after the first eight bytes is correct for those eight bytes, so a
            // reader that searches for a matching descriptor stops there. The one that fits the
            // whole data comes at the real end.
            const QByteArray data =
                head + ZipRecords::dataDescriptor(ziptest::crcOf(head), headSize, headSize, false) + tail;
            const ZipCentralDirectoryRecord record = recordOf(name, zipformat::kMethodStored, data, data);
            added.append({record, ZipRecords::localHeader(record, false) + data +
                                      ZipRecords::dataDescriptor(record.crc32, record.compressedSize,
                                                                 record.uncompressedSize, false)});
            break;
        }
        case MisreadEnd::deflateStream: {
            // The deflate stream is complete after the signature. The directory's compressed size
            // also covers the tail, while the uncompressed size and the CRC-32 describe just the
            // eight bytes that inflate.
            const QByteArray data = ziptest::rawDeflate(head) + tail;
            added.append(sizedEntry(recordOf(name, zipformat::kMethodDeflate, data, head), data));
            break;
        }
        case MisreadEnd::localSize:
            // The local header says 8 compressed bytes, the directory the full length of head and
            // tail.
            added.append(sizedEntry(recordOf(name, zipformat::kMethodStored, head + tail, head + tail), head + tail,
                                    quint32(headSize)));
            break;
        case MisreadEnd::missingDescriptor: {
            // The first entry has no descriptor after its data, so the image's local header stands
            // where one is due. A reader that steps over 16 bytes regardless lands inside that
            // 30-byte header, and the next local signature is that of the inner entry.
            const QByteArray content = kDeclaration + "<ds:datastoreItem/>";
            const QByteArray deflated = ziptest::rawDeflate(content);
            const ZipCentralDirectoryRecord before =
                recordOf("customXml/itemProps9.xml", zipformat::kMethodDeflate, deflated, content);
            added.append({before, ZipRecords::localHeader(before, false) + deflated});
            added.append(sizedEntry(recordOf(name, zipformat::kMethodStored, head + tail, head + tail), head + tail));
            break;
        }
    }
    // The entries keep the order of the list, which the two neighbours of the last case depend on.
    addEntries(package, added);
    testsupport::writeFile(path, package);
}

void writePackageWithPartListedAs(const QString& path, const OfficeSample& sample, const QString& part,
                                  const QString& listedAs) {
    QList<ziptest::ZipItem> items = officePackage(sample);
    // Added after the sample was built, so neither the content types nor the relationships mention
    // the part.
    items.append({part, propertyContent(part)});
    ziptest::writeZipItems(path, items);
    QByteArray package = testsupport::readFile(path);
    const QByteArray name = part.toUtf8();
    const QByteArray listed = listedAs.toUtf8();
    // The name is replaced in place, so both must have the same length in UTF-8 bytes, or the
    // directory's size and offsets would no longer fit: docProps/core.xml needs another name of 17
    // bytes. A failed assertion leaves only this function and the test goes on.
    ASSERT_EQ(name.size(), listed.size());
    const qsizetype at = package.lastIndexOf(name);  // the directory's copy, after the local header's
    // Confirms that the occurrence found lies in the directory and not in a local header or a
    // part's data.
    ASSERT_GT(at, qsizetype(directoryOffsetOf(package)));
    package.replace(at, name.size(), listed);
    testsupport::writeFile(path, package);
}

void writePackageWithComment(const QString& path, const OfficeSample& sample, const QByteArray& comment) {
    ziptest::writeZipItems(path, officePackage(sample));
    QByteArray package = testsupport::readFile(path);
    // The end record is located before the comment is appended, because endRecordOf expects it to
    // close the file. The length field has 16 bits, so a comment can have at most 65535 bytes.
    ziptest::patchLE16(package, endRecordOf(package) + zipformat::end::kCommentLengthOffset, quint16(comment.size()));
    testsupport::writeFile(path, package + comment);
}

QString officePackageProblems(const QString& path) {
    // The system's interpreter: it starts in a fraction of the time of a version manager's shim.
    const auto result =
        ziptest::runTool(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral(NUVRA_SOURCE_DIR "/tests/Metadata/check_office_package.py"), path});
    // A script that fails to run is returned as a problem, so it cannot pass for a sound package.
    // An empty string means that nothing was found.
    if (result.exitCode != 0) return QStringLiteral("python3 failed: ") + result.output;
    return result.output.trimmed();
}

}  // namespace nuvra::metadatatest
