/*
 * Checks that removing package parts also removes the XML elements that name them, while the rest
 * of the XML keeps its exact bytes. The tests share one set of removed part keys and pass it with
 * raw XML to the function that edits content types or to the one that edits relationships. Results
 * are compared as whole byte arrays, so a parser that rewrote quotes, whitespace or the encoding
 * would fail. Input that cannot be parsed has to end in an error.
 */
#include <gtest/gtest.h>

#include <QStringEncoder>

#include "Metadata/OpenXmlReferences.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveErrors.h"

namespace nuvra {
namespace {

using testsupport::archiveErrorOf;

// Keys go through partKey so that spellings of one name compare equal: "/DocProps/Core.XML" and
// "/docProps/thumbnail%2Ejpeg" below both match entries written here without a leading slash.
const QSet<QString> kRemoved{OpenXmlReferences::partKey(QStringLiteral("docProps/core.xml")),
                             OpenXmlReferences::partKey(QStringLiteral("docProps/thumbnail.jpeg"))};

TEST(OpenXmlReferencesTest, OverridesOfRemovedPartsGoAndTheRestStaysByteForByte) {
    struct Case {
        const char* name;
        QByteArray input;
        QByteArray expected;
    };
    // Only the element itself goes, from its start tag through any end tag. The line breaks and
    // indents around it stay, which is why the second case expects blank lines.
    const Case cases[] = {
        {"nothing to remove", "<Types><Override PartName=\"/word/document.xml\"/></Types>",
         "<Types><Override PartName=\"/word/document.xml\"/></Types>"},
        {"letter case and escapes of part names",
         "<Types>\n <Override PartName=\"/DocProps/Core.XML\"/>\n <Override PartName=\"/docProps/thumbnail%2Ejpeg\"/>"
         "\n <Default Extension=\"jpeg\"/>\n</Types>",
         "<Types>\n \n \n <Default Extension=\"jpeg\"/>\n</Types>"},
        {"prefixed element with an end tag",
         "<?xml version=\"1.0\"?><ct:Types xmlns:ct=\"urn:ct\"><ct:Override PartName=\"/docProps/core.xml\">"
         "</ct:Override><ct:Override PartName=\"/a.xml\"/></ct:Types>",
         "<?xml version=\"1.0\"?><ct:Types xmlns:ct=\"urn:ct\"><ct:Override PartName=\"/a.xml\"/></ct:Types>"},
        {"byte order mark kept", "\xEF\xBB\xBF<Types><Override PartName=\"/docProps/core.xml\"/></Types>",
         "\xEF\xBB\xBF<Types></Types>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OpenXmlReferences::withoutOverrides(c.input, kRemoved), c.expected);
    }

    // UTF-16 input must come back as UTF-16 with its byte order mark, and "ş" shows that text
    // outside ASCII survives.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray wide = utf16.encode(QStringLiteral("<Types><Override PartName=\"/docProps/core.xml\"/>ş</Types>"));
    // An encoder writes the mark only at the start of its output, so the expected bytes need a
    // fresh one.
    QStringEncoder again(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    EXPECT_EQ(OpenXmlReferences::withoutOverrides(wide, kRemoved), QByteArray(again.encode(u"<Types>ş</Types>")));
}

TEST(OpenXmlReferencesTest, OnlyInternalRelationshipsToRemovedPartsGo) {
    // Targets 2 and 3 reach removed parts, from the package root and through "./". Target 4 spells
    // a removed name too, but External mode points outside the package, so it stays.
    const QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"1\" Target=\"word/document.xml\"/>"
        "<Relationship Id=\"2\" Target=\"/docProps/core.xml\"/>"
        "<Relationship Id=\"3\" Target=\"./docProps/thumbnail.jpeg\"/>"
        "<Relationship Id=\"4\" Target=\"docProps/core.xml\" TargetMode=\"External\"/>"
        "</Relationships>";
    EXPECT_EQ(OpenXmlReferences::withoutRelationships(rels, kRemoved),
              QByteArray("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"1\" Target=\"word/document.xml\"/>"
                         "<Relationship Id=\"4\" Target=\"docProps/core.xml\" TargetMode=\"External\"/>"
                         "</Relationships>"));
}

TEST(OpenXmlReferencesTest, ADocumentThatIsNotXmlCannotBeEdited) {
    // In turn: an element never closed, a byte that UTF-8 does not allow, and text without a root
    // element.
    for (const QByteArray& bad : {QByteArray("<Types><Override></Types>"),
                                  QByteArray("\xEF\xBB\xBF<Types>\xFF</Types>"), QByteArray("no markup at all <")}) {
        EXPECT_EQ(archiveErrorOf([&] { OpenXmlReferences::withoutOverrides(bad, kRemoved); }),
                  ArchiveError::metadataSanitizationFailed);
    }
}

}  // namespace
}  // namespace nuvra
