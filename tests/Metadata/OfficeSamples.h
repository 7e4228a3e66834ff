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

// Python's zipfile and XML parser open the package as an office application would begin to: every entry's
// CRC checks, every XML part parses, "_rels/.rels" and "[Content_Types].xml" are there, and each Override and
// each internal package relationship names a part that exists. Empty output means it opens.
QString officePackageProblems(const QString& path);

}  // namespace nuvra::metadatatest
