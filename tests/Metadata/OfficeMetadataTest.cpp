// Office package detection and scrubbing, checked by our own detection, by unzip's listing and by opening
// the rebuilt package with Python's zipfile and XML parser (check_office_package.py).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSet>
#include <vector>

#include "FileService/FileService.h"
#include "FileService/Zip/ArchiveEntryReader.h"
#include "Metadata/MetadataAuditEntries.h"
#include "Metadata/MetadataTestSupport.h"
#include "Metadata/OfficeMetadata.h"
#include "Metadata/OfficeSamples.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveErrors.h"
#include "support/ArchiveTestTree.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

using metadatatest::officePackage;
using metadatatest::officePackageProblems;
using metadatatest::OfficeSample;
using metadatatest::unzipNames;
using metadatatest::writeOfficePackage;
using testsupport::archiveErrorOf;

// The tests compare these labels as whole strings with what detection and the audit entry return,
// so a change of wording there has to be made here too.
const QString kCore = QStringLiteral("OpenXML Temel Özellikleri");
const QString kApp = QStringLiteral("OpenXML Uygulama Özellikleri");
const QString kCustom = QStringLiteral("OpenXML Özel Özellikler");
// Expected only where thumbnails count: in aggressive mode, or when the second argument of
// officeMetadataTags is true.
const QString kThumbnail = QStringLiteral("OpenXML Küçük Resim");

// Two of the four thumbnail names are here, so a package with these parts also shows that several
// thumbnails give a single label. The png and emf names appear in rows of the label test.
const QStringList kAllParts{"docProps/core.xml", "docProps/app.xml", "docProps/custom.xml", "docProps/thumbnail.jpeg",
                            "docProps/thumbnail.wmf"};

// Directory entries such as "_rels/" are included, as they are in unzip's listing. Sorting takes
// the order of the entries out of the comparison.
QStringList itemNames(const QList<ziptest::ZipItem>& items) {
    QStringList names;
    for (const auto& item : items) names.append(item.path);
    names.sort();
    return names;
}

class OfficeMetadataTest : public TemporaryBaseFixture {
protected:
    // The file name and the sample are independent: the name gives the extension the scrubber
    // sees, the sample's extension decides what is inside. One test relies on this and writes docx
    // content under a .docm name.
    QString package(const QString& name, const OfficeSample& sample) {
        const QString path = scratch() + u'/' + name;
        writeOfficePackage(path, sample);
        return path;
    }
    // Gives the same path on each call for one extension, so a test that scrubs twice has to
    // remove the first copy before the second run.
    QString copyPath(const QString& extension = QStringLiteral("docx")) const {
        return scratch() + QStringLiteral("/copy.") + extension;
    }
};

TEST_F(OfficeMetadataTest, LabelsByPartsPresentAndMode) {
    struct Case {
        QStringList parts;
        QStringList standard;    // thumbnails not counted; an entry lists the labels in code-unit order
        QStringList aggressive;  // thumbnails counted, once for all four names
    };
    // The first row has no property parts and must yield neither labels nor an audit entry. The
    // two rows with nothing but thumbnails must yield a label in aggressive mode alone.
    const Case cases[] = {
        {{}, {}, {}},
        {kAllParts, {kApp, kCore, kCustom}, {kApp, kCore, kCustom, kThumbnail}},
        {{"docProps/thumbnail.jpeg", "docProps/thumbnail.wmf"}, {}, {kThumbnail}},
        {{"docProps/thumbnail.emf"}, {}, {kThumbnail}},
        {{"docProps/core.xml"}, {kCore}, {kCore}},
        {{"docProps/custom.xml", "docProps/thumbnail.png"}, {kCustom}, {kCustom, kThumbnail}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parts.join(u' ').toStdString());
        // The mixed-case extension checks that the document type is recognised whatever the case
        // of its letters. Each row overwrites the same file.
        const QString path = package(QStringLiteral("Belge.DocX"), {QStringLiteral("docx"), c.parts});
        EXPECT_EQ(testsupport::sortedCopy(officeMetadataTags(path, false)), testsupport::sortedCopy(c.standard));
        EXPECT_EQ(testsupport::sortedCopy(officeMetadataTags(path, true)), testsupport::sortedCopy(c.aggressive));

        const auto standard = MetadataAuditEntries::entry(path, "Belge.DocX", MetadataProtectionMode::standard);
        // A package without labels gets no entry at all, not an entry with an empty list. A
        // mismatch ends the test here, so the check below skips only the rows that rightly have no
        // entry.
        ASSERT_EQ(standard.has_value(), !c.standard.isEmpty());
        if (standard) {
            EXPECT_EQ(standard->fileKind, QStringLiteral("Office Belgesi"));
            // The entry's own order is compared, not a sorted copy of it. For the three standard
            // labels that order is Temel, Uygulama, Özel: T and U are ASCII, while Ö is U+00D6 and
            // so comes after them.
            EXPECT_EQ(QStringList(standard->detectedTags.begin(), standard->detectedTags.end()),
                      testsupport::sortedCopy(c.standard));
            EXPECT_EQ(standard->plannedAction,
                      QStringLiteral("OpenXML belge özellikleri ve özelleştirilmiş üst veri kayıtları kaldırılacak."));
        }
        const auto aggressive = MetadataAuditEntries::entry(path, "Belge.DocX", MetadataProtectionMode::aggressive);
        ASSERT_EQ(aggressive.has_value(), !c.aggressive.isEmpty());
        if (aggressive) {
            EXPECT_EQ(QStringList(aggressive->detectedTags.begin(), aggressive->detectedTags.end()),
                      testsupport::sortedCopy(c.aggressive));
            EXPECT_EQ(aggressive->plannedAction,
                      QStringLiteral("OpenXML belge özellikleri, küçük resimler ve özelleştirilmiş üst veri "
                                     "kayıtları kaldırılacak."));
        }
    }
}

// As first written, the rebuilt package lost "_rels/.rels" (a hidden name) and kept references to the
// removed parts, so every scrubbed document was corrupt while the scrub reported success.
TEST_F(OfficeMetadataTest, TheRebuiltPackageOpensKeepsEveryOtherEntryAndDropsOnlyTheRemovedParts) {
    for (const QString extension : {"docx", "xlsx", "pptx"}) {
        for (const bool aggressive : {false, true}) {
            SCOPED_TRACE((extension + (aggressive ? " aggressive" : " standard")).toStdString());
            const OfficeSample sample{extension, kAllParts};
            const QString source = package(QStringLiteral("source.") + extension, sample);
            const QByteArray original = readFile(source);
            const QString copy = copyPath(extension);

            ASSERT_TRUE(sanitizeOfficeDocument(source, copy, aggressive));
            // The scrub works on a copy, so the source must keep its bytes in either mode.
            EXPECT_EQ(readFile(source), original);
            EXPECT_EQ(modeOf(copy), 0600u);

            QStringList removed{"docProps/core.xml", "docProps/app.xml", "docProps/custom.xml"};
            if (aggressive) removed += QStringList{"docProps/thumbnail.jpeg", "docProps/thumbnail.wmf"};
            // The expectation comes from the list the package was written from, so an entry lost
            // or added by the rebuild shows up. The "docProps/" directory entry stays expected
            // even when aggressive mode takes out the five parts beneath it.
            QStringList expected = itemNames(officePackage(sample));
            for (const QString& name : removed) expected.removeAll(name);
            EXPECT_EQ(unzipNames(copy), expected);
            EXPECT_TRUE(unzipNames(copy).contains(QStringLiteral("_rels/.rels")));

            // Thumbnails are counted in both passes. After a standard scrub the jpeg and wmf parts
            // remain and give one label between them; after an aggressive scrub nothing is left to
            // report.
            EXPECT_EQ(testsupport::sortedCopy(officeMetadataTags(copy, true)),
                      aggressive ? QStringList{} : QStringList{kThumbnail});
            EXPECT_TRUE(officeMetadataTags(copy, false).isEmpty());
            EXPECT_EQ(officePackageProblems(copy).toStdString(), "");
            // Both modes write to the same path for an extension, so this copy has to go before
            // the next pass.
            FileService::securelyRemoveItem(copy);
        }
    }
}

TEST_F(OfficeMetadataTest, TheReferenceDocumentsLoseOnlyWhatNamesARemovedPart) {
    const QString source = package(QStringLiteral("a.docx"), {QStringLiteral("docx"), kAllParts});
    ASSERT_TRUE(sanitizeOfficeDocument(source, copyPath(), false));
    const QByteArray types = ArchiveEntryReader::readArchiveEntry("[Content_Types].xml", copyPath(), 1 << 20);
    const QByteArray rels = ArchiveEntryReader::readArchiveEntry("_rels/.rels", copyPath(), 1 << 20);

    // The declaration, its CRLF and the opening element must come through byte for byte; a
    // document written out afresh by an XML library could differ here while meaning the same.
    EXPECT_TRUE(types.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Types"));
    EXPECT_TRUE(types.contains("<Override PartName=\"/word/document.xml\""));
    EXPECT_TRUE(types.contains("<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"));
    // Holds although the thumbnails stay in the copy: their types come from the Default elements,
    // so the sample has no Override that names them.
    EXPECT_FALSE(types.contains("docProps/"));
    EXPECT_TRUE(rels.contains("Target=\"word/document.xml\""));
    EXPECT_TRUE(rels.contains("Target=\"docProps/thumbnail.jpeg\""));  // the standard mode keeps thumbnails
    EXPECT_TRUE(rels.contains("TargetMode=\"External\""));             // a web address is not a part
    // The closing "/> matters in this pattern. The web link's Target also ends in
    // docProps/core.xml but is followed by TargetMode, so only a relationship to the removed part
    // would match.
    EXPECT_FALSE(rels.contains("docProps/core.xml\"/>"));
    EXPECT_FALSE(rels.contains("docProps/app.xml"));
}

// Detection writes nothing and inflates only what it reads: a package that would unpack to far more than it
// weighs is audited without a byte written, even with no usable temporary folder at all.
TEST_F(OfficeMetadataTest, DetectionWritesNothingSoAPackedBombCannotFillTheDisk) {
    QList<ziptest::ZipItem> items = officePackage({QStringLiteral("docx"), {"docProps/core.xml"}});
    // 16 MiB of zeros deflate at roughly 1000 to 1, to some 16 KiB, well under the 256 KiB limit
    // asserted below.
    items.append({QStringLiteral("word/media/zeros.bin"), QByteArray(16 << 20, '\0')});
    const QString bomb = scratch() + QStringLiteral("/bomb.docx");
    ziptest::writeZipItems(bomb, items);
    ASSERT_LT(QFileInfo(bomb).size(), 256 << 10);

    // No folder can be created under /proc, so detection that tried to unpack to a temporary
    // folder would fail here.
    qputenv("NUVRA_TEMP_BASE", "/proc/no-such-folder/base");
    EXPECT_EQ(officeMetadataTags(bomb, true), QStringList{kCore});
    qputenv("NUVRA_TEMP_BASE", QFile::encodeName(basePath()));
    EXPECT_FALSE(exists(basePath()));
}

// A package carried inside the document as it is, or in deflate's stored blocks, holds local headers of its own;
// each entry's sizes stand in its local header, as Word writes them, so a reader that streams the document reads
// past those headers as the directory lists them: the document is checked and cleaned as usual.
TEST_F(OfficeMetadataTest, APackageCarriedInsideTheDocumentIsReadPastAsListed) {
    std::vector<ziptest::RawEntry> entries;
    for (const ziptest::ZipItem& item : officePackage({QStringLiteral("docx"), {"docProps/core.xml"}})) {
        // Only files are carried over; the sample's directory entries hold no data and the reader
        // does not need them to find a part.
        if (!item.isDirectory) entries.push_back(ziptest::RawEntry::stored(item.path.toUtf8(), item.data));
    }
    const QString inner = scratch() + QStringLiteral("/inner.docx");
    // The inner package has no property parts, so the person's name can come only from the outer
    // core.xml.
    writeOfficePackage(inner, {QStringLiteral("docx"), {}});
    const QByteArray carried = readFile(inner);
    entries.push_back(ziptest::RawEntry::stored("word/embeddings/stored.docx", carried));
    ziptest::RawEntry blocks = ziptest::RawEntry::stored("word/embeddings/blocks.docx", carried);
    // Level 0 makes deflate emit stored blocks, which leave the carried bytes readable, local
    // headers included; the assertion below confirms it. The method and compressed size must
    // follow the new data, while the CRC-32 and uncompressed size still describe the unpacked
    // content.
    blocks.data = ziptest::rawDeflate(carried, 0);
    blocks.method = zipformat::kMethodDeflate;
    blocks.compressedSize = quint64(blocks.data.size());
    ASSERT_TRUE(blocks.data.contains("PK\x03\x04"));
    entries.push_back(blocks);
    const QString document = scratch() + QStringLiteral("/carrier.docx");
    writeFile(document, ziptest::RawArchive(entries).build());
    // A baseline for the check on the copy: the streaming reader does meet the name before the
    // scrub, and exactly once.
    ASSERT_EQ(metadatatest::streamedParts(document).count(QStringLiteral("Ayşe Yılmaz")), 1);

    EXPECT_EQ(officeMetadataTags(document, true), QStringList{kCore});
    ASSERT_TRUE(sanitizeOfficeDocument(document, copyPath(), true));
    EXPECT_TRUE(officeMetadataTags(copyPath(), true).isEmpty());
    EXPECT_FALSE(metadatatest::streamedParts(copyPath()).contains(QStringLiteral("Ayşe Yılmaz")));
    EXPECT_TRUE(unzipNames(copyPath()).contains(QStringLiteral("word/embeddings/blocks.docx")));
}

TEST_F(OfficeMetadataTest, UnusablePackagesFindNothingAndFailTheScrubLeavingNoCopy) {
    const QString notZip = scratch() + QStringLiteral("/not-a-zip.docx");
    // Begins with the letters PK but has no end record, so no directory can be found. Detection
    // answers with an empty list where the scrub throws.
    writeFile(notZip, QByteArray("PK but not really a package, long enough to hold an end record? no"));
    EXPECT_TRUE(officeMetadataTags(notZip, true).isEmpty());
    EXPECT_THROW(sanitizeOfficeDocument(notZip, copyPath(), false), std::exception);
    EXPECT_FALSE(exists(copyPath()));

    // An entry whose deflated bytes are damaged: the ZIP reader's error, unchanged.
    QList<ziptest::ZipItem> items = officePackage({QStringLiteral("docx"), {"docProps/core.xml"}});
    const QString damaged = scratch() + QStringLiteral("/damaged.docx");
    ziptest::writeZipItems(damaged, items);
    QByteArray bytes = readFile(damaged);
    // A local header has 30 fixed bytes before its name, so the header starts 30 bytes before the
    // first "_rels/.rels" in the file.
    const qsizetype header = bytes.indexOf("PK\x03\x04_rels/.rels") >= 0 ? -1 : bytes.indexOf("_rels/.rels") - 30;
    ASSERT_GT(header, 0);
    const auto field = [&](qsizetype offset) {
        // ZIP fields are little-endian: the low byte comes first and the next one is shifted up by
        // eight bits.
        return quint8(bytes[header + offset]) | quint8(bytes[header + offset + 1]) << 8;
    };
    // Offsets 26 and 28 hold the lengths of the name and the extra field, so this lands on the
    // third byte of the entry's data. With an 11-byte name and no extra field that is header + 43.
    bytes[header + 30 + field(26) + field(28) + 2] ^= 0x55;
    writeFile(damaged, bytes);
    // Damage to the relationships must not silence detection, even though the scrub has to refuse
    // the same file.
    EXPECT_FALSE(officeMetadataTags(damaged, false).isEmpty());
    EXPECT_EQ(archiveErrorOf([&] { sanitizeOfficeDocument(damaged, copyPath(), false); }),
              ArchiveError::invalidArchiveState);
    EXPECT_FALSE(exists(copyPath()));

    // A content-types document that is not XML cannot be edited: the scrub's own failure.
    items[0].data = "<Types><Override PartName=\"/docProps/core.xml\"></Types>";
    // The first item is the content-types document because officePackage puts it first. Its
    // Override is now left unclosed, which makes the closing Types tag a mismatch.
    const QString broken = scratch() + QStringLiteral("/broken.docx");
    ziptest::writeZipItems(broken, items);
    EXPECT_EQ(archiveErrorOf([&] { sanitizeOfficeDocument(broken, copyPath(), true); }),
              ArchiveError::metadataSanitizationFailed);
    EXPECT_FALSE(exists(copyPath()));

    // Another extension is not this scrubber's.
    const QString docm = package(QStringLiteral("macro.docm"), {QStringLiteral("docx"), kAllParts});
    // An extension the scrubber does not handle is answered with false, not with an exception,
    // although the content is a complete docx sample with removable parts.
    EXPECT_FALSE(sanitizeOfficeDocument(docm, copyPath(), true));
    EXPECT_TRUE(officeMetadataTags(docm, true).isEmpty());
    EXPECT_FALSE(exists(copyPath()));
}

// Where a package keeps its properties is what its own relationships say; the usual names are only usual.
TEST_F(OfficeMetadataTest, PropertyPartsAreFoundWhereThePackageRelationshipsPutThem) {
    QList<ziptest::ZipItem> items = officePackage({QStringLiteral("docx"), kAllParts});
    for (ziptest::ZipItem& item : items) {
        // The "docProps/" directory entry is renamed as well. The content types and the package
        // relationships get the same replacement below, so the package stays consistent and only
        // the location is unusual.
        item.path.replace(QStringLiteral("docProps/"), QStringLiteral("meta/"));
        if (item.path == QStringLiteral("[Content_Types].xml") || item.path == QStringLiteral("_rels/.rels"))
            item.data.replace("docProps/", "meta/");
    }
    const QString moved = scratch() + QStringLiteral("/moved.docx");
    ziptest::writeZipItems(moved, items);

    EXPECT_EQ(testsupport::sortedCopy(officeMetadataTags(moved, false)),
              testsupport::sortedCopy({kApp, kCore, kCustom}));
    EXPECT_EQ(testsupport::sortedCopy(officeMetadataTags(moved, true)),
              testsupport::sortedCopy({kApp, kCore, kCustom, kThumbnail}));
    for (const bool aggressive : {false, true}) {
        SCOPED_TRACE(aggressive ? "aggressive" : "standard");
        ASSERT_TRUE(sanitizeOfficeDocument(moved, copyPath(), aggressive));
        QStringList expected = itemNames(items);
        for (const QString& name : {"meta/core.xml", "meta/app.xml", "meta/custom.xml"}) expected.removeAll(name);
        if (aggressive) {
            expected.removeAll(QStringLiteral("meta/thumbnail.jpeg"));
            expected.removeAll(QStringLiteral("meta/thumbnail.wmf"));
        }
        EXPECT_EQ(unzipNames(copyPath()), expected);
        // Asked in the mode of the scrub, because a standard copy keeps its thumbnails and would
        // still give their label if they were counted.
        EXPECT_TRUE(officeMetadataTags(copyPath(), aggressive).isEmpty());
        EXPECT_EQ(officePackageProblems(copyPath()).toStdString(), "");
        FileService::securelyRemoveItem(copyPath());
    }
}

// A part name written with a leading slash is the same part: found, and gone from the copy.
TEST_F(OfficeMetadataTest, APartNamedWithALeadingSlashIsFoundAndRemoved) {
    QList<ziptest::ZipItem> items = officePackage({QStringLiteral("docx"), {"docProps/core.xml"}});
    for (ziptest::ZipItem& item : items) {
        // Only the entry's name gets the slash; the package relationships still say
        // docProps/core.xml, so the two spellings have to be matched.
        if (item.path == QStringLiteral("docProps/core.xml")) item.path = QStringLiteral("/docProps/core.xml");
    }
    const QString slashed = scratch() + QStringLiteral("/slashed.docx");
    ziptest::writeZipItems(slashed, items);

    EXPECT_EQ(officeMetadataTags(slashed, true), QStringList{kCore});
    ASSERT_TRUE(sanitizeOfficeDocument(slashed, copyPath(), true));
    // Searching the joined listing for the bare file name catches the part under either spelling.
    EXPECT_FALSE(unzipNames(copyPath()).join(u' ').contains(QStringLiteral("core.xml")));
    EXPECT_TRUE(officeMetadataTags(copyPath(), true).isEmpty());
    EXPECT_EQ(officePackageProblems(copyPath()).toStdString(), "");
}

}  // namespace
}  // namespace nuvra
