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

using metadatatest::addAttachedTemplate;
using metadatatest::addDataItem;
using metadatatest::bibliographyDataItem;
using metadatatest::kOfficeXmlDeclaration;
using metadatatest::ownerDataItem;
using metadatatest::runTool;

// An attached template's path is reported under the application properties label, and a custom XML
// data item under the custom properties label, even though the packages here have neither
// properties part.
const QString kAppLabel = QStringLiteral("OpenXML Uygulama Özellikleri");
const QString kCustomLabel = QStringLiteral("OpenXML Özel Özellikler");
// Plain ASCII, so the name has the same bytes in Latin-1 and UTF-8 and can be searched for
// directly in what unzip prints.
const QByteArray kPerson = "Ayse Yilmaz";

// With -p unzip prints contents without names. If no entry is given, the parts come out one after
// another, so a single search covers the whole package.
QByteArray unzipped(const QString& archive, const QString& entry = {}) {
    QStringList arguments{QStringLiteral("-p"), archive};
    if (!entry.isEmpty()) arguments << entry;
    const auto result = runTool(QStringLiteral("unzip"), arguments);
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    return result.output.toUtf8();
}

class OfficePersonalPartsTest : public TemporaryBaseFixture {};

TEST_F(OfficePersonalPartsTest, AreFoundAndKeptMadeNeutralInBothModes) {
    // The person's name stands in the folder part of the path, as in C:\Users\Ayse Yilmaz\AppData,
    // so only the file name at the end can be kept.
    const QString windowsTemplate =
        QStringLiteral("file:///C:\\Users\\%1\\AppData\\Roaming\\Microsoft\\Templates\\Normal.dotm")
            .arg(QString::fromLatin1(kPerson));
    const struct {
        const char* name;
        std::function<void(QList<ziptest::ZipItem>&)> change;
        QStringList labels;  // in both modes; none: the package goes in as it is
    } cases[] = {
        {"owner in a data item", [](auto& items) { addDataItem(items, ownerDataItem(kPerson)); }, {kCustomLabel}},
        {"template in a user's folder",
         [&](auto& items) { addAttachedTemplate(items, windowsTemplate.toUtf8()); },
         {kAppLabel}},
        {"both",
         [&](auto& items) {
             // The two helpers touch different entries and can be combined: one replaces the main
             // document's relationships and adds customXml parts, the other adds the settings part
             // and its relationships.
             addDataItem(items, ownerDataItem(kPerson));
             addAttachedTemplate(items, windowsTemplate.toUtf8());
         },
         {kAppLabel, kCustomLabel}},
        {"a data item with nothing in it",
         [](auto& items) { addDataItem(items, kOfficeXmlDeclaration + "<root xmlns=\"urn:x\">\r\n</root>"); },
         {}},
        {"the bibliography, which the document cites from",
         [](auto& items) { addDataItem(items, bibliographyDataItem()); },
         {}},
        {"a template named alone", [](auto& items) { addAttachedTemplate(items, "Normal.dotm"); }, {}},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = scratch() + QStringLiteral("/Belge%1.docx").arg(++number);
        // The base package has no property parts, so a label can come only from what the case
        // adds.
        QList<ziptest::ZipItem> items = metadatatest::officePackage({QStringLiteral("docx"), {}});
        c.change(items);
        ziptest::writeZipItems(source, items);
        const QByteArray original = readFile(source);

        for (const bool aggressive : {false, true}) {
            SCOPED_TRACE(aggressive ? "Maksimum" : "Dengeli");
            const auto mode = aggressive ? MetadataProtectionMode::aggressive : MetadataProtectionMode::standard;
            const auto entry = MetadataAuditEntries::entry(source, QStringLiteral("Belge.docx"), mode);
            ASSERT_EQ(entry.has_value(), !c.labels.isEmpty());
            // A package without labels is not scrubbed, so for the last three cases the missing
            // entry is the whole check.
            if (!entry) continue;
            EXPECT_EQ(QStringList(entry->detectedTags.begin(), entry->detectedTags.end()), c.labels);

            // The mode becomes 0 or 1 in the name, so the first case writes copy1-0.docx and
            // copy1-1.docx and neither pass finds an earlier copy.
            const QString copy = scratch() + QStringLiteral("/copy%1-%2.docx").arg(number).arg(aggressive);
            ASSERT_TRUE(sanitizeOfficeDocument(source, copy, aggressive));
            EXPECT_FALSE(unzipped(copy).contains(kPerson)) << "the copy still names the person";
            // Detection runs with thumbnails counted after either scrub, since these packages have
            // none that could stay behind.
            EXPECT_TRUE(officeMetadataTags(copy, true).isEmpty());
            EXPECT_EQ(metadatatest::officePackageProblems(copy), QString());
            // The document's references still lead somewhere: the parts are kept, neutral.
            const QStringList names = metadatatest::unzipNames(copy);
            // Compares with the list the source was written from. Removing a data item or the
            // settings relationships would leave a reference to a missing part, so only their
            // content may change.
            for (const ziptest::ZipItem& item : items) {
                if (!item.isDirectory && !item.path.startsWith(u"docProps/"))
                    EXPECT_TRUE(names.contains(item.path)) << item.path.toStdString();
            }
            // Present only in the cases with a template. The long path is cut to its last
            // component, so Word's reference still names a template but no folder.
            if (names.contains(QStringLiteral("word/_rels/settings.xml.rels"))) {
                EXPECT_TRUE(
                    unzipped(copy, QStringLiteral("word/_rels/settings.xml.rels")).contains("Target=\"Normal.dotm\""));
            }
        }
        // Checked after both passes, so a change made to the source by either one is caught.
        EXPECT_EQ(readFile(source), original);
    }
}

}  // namespace
}  // namespace nuvra
