#pragma once

#include <QString>
#include <QStringList>

#include "support/ZipTestSupport.h"

namespace nuvra::metadatatest {

// A small OpenXML package: the main part of a document, workbook or presentation with its relationships,
// the properties parts asked for (each named in "[Content_Types].xml" and "_rels/.rels"), and folder entries.
struct OfficeSample {
    QString extension = QStringLiteral("docx");  // docx, xlsx or pptx
    QStringList propertyParts;                   // of "docProps/core.xml", "docProps/app.xml", ...
};

QList<ziptest::ZipItem> officePackage(const OfficeSample& sample);
void writeOfficePackage(const QString& path, const OfficeSample& sample);

// The XML declaration the sample's parts start with.
extern const QByteArray kOfficeXmlDeclaration;

// Parts that keep a person's data where the document refers to them. SharePoint's properties of a document,
// naming `person` as its owner, as Word keeps them in a custom XML data item; Word's bibliography, which is
// the document's content.
QByteArray ownerDataItem(const QByteArray& person);
QByteArray bibliographyDataItem();
// Adds a data item of `content` to a document, with its properties part, and the main part's reference to it.
void addDataItem(QList<ziptest::ZipItem>& items, const QByteArray& content);
// Adds settings to a document that name `target` as its attached template.
void addAttachedTemplate(QList<ziptest::ZipItem>& items, const QByteArray& target);

// A package of `sample` whose bytes before its central directory also hold a whole local entry of `part`
// holding the sample's own content for that name, which the directory does not list: a reader that streams
// the file (bsdtar -xOf -) extracts it, one that reads the directory never sees it.
void writePackageWithUnlistedPart(const QString& path, const OfficeSample& sample, const QString& part);
// How a reader that streams a package comes to a local header inside a listed picture's bytes: it ends the
// picture early, or the entry before it late.
enum class MisreadEnd {
    descriptor,     // the picture is stored, sizes after the data: at the first data descriptor whose CRC-32 fits
    deflateStream,  // the picture is deflated, sizes in its local header: where its deflate stream ends
    localSize,      // the picture is stored, sizes in its local header: at the size that header gives
    // a deflated part before the picture, sizes after its data, has no data descriptor: the reader takes the
    // picture's local header for it and goes past it
    missingDescriptor,
};
// A package of `sample` with a picture, "word/media/image1.png", whose bytes as the directory lists them hold
// its first bytes, then a whole local entry of `part` with the sample's own content for that name: a reader
// that streams the file (bsdtar -xOf -) misreads an end as `end` says and extracts `part`; one that reads the
// directory sees a picture.
void writePackageWithPartInsideAnother(const QString& path, const OfficeSample& sample, const QString& part,
                                       MisreadEnd end);
// A package of `sample` with `part` holding the sample's own content for that name, which the central
// directory lists as `listedAs` (a name as long): a reader that goes by the local header (bsdtar) lists and
// extracts `part`.
void writePackageWithPartListedAs(const QString& path, const OfficeSample& sample, const QString& part,
                                  const QString& listedAs);
// A package of `sample` whose end record carries `comment` as the archive's comment.
void writePackageWithComment(const QString& path, const OfficeSample& sample, const QByteArray& comment);

// Python's zipfile and XML parser open the package as an office application would begin to: every entry's
// CRC checks, every XML part parses, "_rels/.rels" and "[Content_Types].xml" are there, and each Override and
// each internal package relationship names a part that exists. Empty output means it opens.
QString officePackageProblems(const QString& path);

}  // namespace nuvra::metadatatest
