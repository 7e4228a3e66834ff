// Parts of an office package that keep a person's data outside the properties parts, and that the document
// still refers to: a custom XML data item and the attached template's path. Found, and kept made neutral in
// the copy of either mode; checked by unzip's reading and Python's zipfile and XML parser.

#include <gtest/gtest.h>

#include <functional>

#include "Metadata/MetadataAuditEntries.h"
#include "Metadata/MetadataTestSupport.h"
#include "Metadata/OfficeMetadata.h"
#include "Metadata/OfficeSamples.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

using metadatatest::runTool;

const QString kAppLabel = QStringLiteral("OpenXML Uygulama Özellikleri");
const QString kCustomLabel = QStringLiteral("OpenXML Özel Özellikler");
const QByteArray kPerson = "Ayse Yilmaz";

const QByteArray kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// SharePoint's properties of a document, as Word keeps them in a data item.
QByteArray ownerItem() {
    return kXmlDeclaration +
           "<p:properties xmlns:p=\"http://schemas.microsoft.com/office/2006/metadata/properties\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><documentManagement>"
           "<Owner xmlns=\"http://schemas.example.com/owner\"><UserInfo><DisplayName>" +
           kPerson + "</DisplayName><AccountId>12</AccountId></UserInfo></Owner></documentManagement></p:properties>";
}

QByteArray bibliographyItem() {
    return kXmlDeclaration +
           "<b:Sources xmlns:b=\"http://schemas.openxmlformats.org/officeDocument/2006/bibliography\" "
           "SelectedStyle=\"\\APA.XSL\"><b:Source><b:Tag>Yil24</b:Tag><b:Author><b:Author><b:NameList><b:Person>"
           "<b:Last>Yilmaz</b:Last></b:Person></b:NameList></b:Author></b:Author></b:Source></b:Sources>";
}

QByteArray templateRelationships(const QByteArray& target) {
    return kXmlDeclaration +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "attachedTemplate\" Target=\"" +
           target + "\" TargetMode=\"External\"/></Relationships>";
}

// A document whose main part refers to a data item (with its properties part), or whose settings name a
// template.
void addDataItem(QList<ziptest::ZipItem>& items, const QByteArray& content) {
    for (ziptest::ZipItem& item : items) {
        if (item.path != u"word/_rels/document.xml.rels") continue;
        item.data = kXmlDeclaration +
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/customXml\" Target=\"../customXml/item1.xml\"/></Relationships>";
    }
    items.append({QStringLiteral("customXml/item1.xml"), content});
    items.append({QStringLiteral("customXml/itemProps1.xml"),
                  kXmlDeclaration + "<ds:datastoreItem ds:itemID=\"{6B2C0C55-1D2E-4E5E-9C7A-3A0E2B1F5D11}\" "
                                    "xmlns:ds=\"http://schemas.openxmlformats.org/officeDocument/2006/customXml\"/>"});
    items.append({QStringLiteral("customXml/_rels/item1.xml.rels"),
                  kXmlDeclaration +
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/customXmlProps\" Target=\"itemProps1.xml\"/></Relationships>"});
}
void addTemplate(QList<ziptest::ZipItem>& items, const QByteArray& target) {
    items.append({QStringLiteral("word/settings.xml"),
                  kXmlDeclaration +
                      "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                      "<w:attachedTemplate r:id=\"rId1\"/></w:settings>"});
    items.append({QStringLiteral("word/_rels/settings.xml.rels"), templateRelationships(target)});
}

QByteArray unzipped(const QString& archive, const QString& entry = {}) {
    QStringList arguments{QStringLiteral("-p"), archive};
    if (!entry.isEmpty()) arguments << entry;
    const auto result = runTool(QStringLiteral("unzip"), arguments);
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    return result.output.toUtf8();
}

class OfficePersonalPartsTest : public TemporaryBaseFixture {};

TEST_F(OfficePersonalPartsTest, AreFoundAndKeptMadeNeutralInBothModes) {
    const QString windowsTemplate =
        QStringLiteral("file:///C:\\Users\\%1\\AppData\\Roaming\\Microsoft\\Templates\\Normal.dotm")
            .arg(QString::fromLatin1(kPerson));
    const struct {
        const char* name;
        std::function<void(QList<ziptest::ZipItem>&)> change;
        QStringList labels;  // in both modes; none: the package goes in as it is
    } cases[] = {
        {"owner in a data item", [](auto& items) { addDataItem(items, ownerItem()); }, {kCustomLabel}},
        {"template in a user's folder",
         [&](auto& items) { addTemplate(items, windowsTemplate.toUtf8()); },
         {kAppLabel}},
        {"both",
         [&](auto& items) {
             addDataItem(items, ownerItem());
             addTemplate(items, windowsTemplate.toUtf8());
         },
         {kAppLabel, kCustomLabel}},
        {"a data item with nothing in it",
         [](auto& items) { addDataItem(items, kXmlDeclaration + "<root xmlns=\"urn:x\">\r\n</root>"); },
         {}},
        {"the bibliography, which the document cites from",
         [](auto& items) { addDataItem(items, bibliographyItem()); },
         {}},
        {"a template named alone", [](auto& items) { addTemplate(items, "Normal.dotm"); }, {}},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = scratch() + QStringLiteral("/Belge%1.docx").arg(++number);
        QList<ziptest::ZipItem> items = metadatatest::officePackage({QStringLiteral("docx"), {}});
        c.change(items);
        ziptest::writeZipItems(source, items);
        const QByteArray original = readFile(source);

        for (const bool aggressive : {false, true}) {
            SCOPED_TRACE(aggressive ? "Maksimum" : "Dengeli");
            const auto mode = aggressive ? MetadataProtectionMode::aggressive : MetadataProtectionMode::standard;
            const auto entry = MetadataAuditEntries::entry(source, QStringLiteral("Belge.docx"), mode);
            ASSERT_EQ(entry.has_value(), !c.labels.isEmpty());
            if (!entry) continue;
            EXPECT_EQ(QStringList(entry->detectedTags.begin(), entry->detectedTags.end()), c.labels);

            const QString copy = scratch() + QStringLiteral("/copy%1-%2.docx").arg(number).arg(aggressive);
            ASSERT_TRUE(sanitizeOfficeDocument(source, copy, aggressive));
            EXPECT_FALSE(unzipped(copy).contains(kPerson)) << "the copy still names the person";
            EXPECT_TRUE(officeMetadataTags(copy, true).isEmpty());
            EXPECT_EQ(metadatatest::officePackageProblems(copy), QString());
            // The document's references still lead somewhere: the parts are kept, neutral.
            const QStringList names = metadatatest::unzipNames(copy);
            for (const ziptest::ZipItem& item : items) {
                if (!item.isDirectory && !item.path.startsWith(u"docProps/"))
                    EXPECT_TRUE(names.contains(item.path)) << item.path.toStdString();
            }
            if (names.contains(QStringLiteral("word/_rels/settings.xml.rels"))) {
                EXPECT_TRUE(
                    unzipped(copy, QStringLiteral("word/_rels/settings.xml.rels")).contains("Target=\"Normal.dotm\""));
            }
        }
        EXPECT_EQ(readFile(source), original);
    }
}

}  // namespace
}  // namespace nuvra
