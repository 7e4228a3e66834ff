// Fields outside the detection's first lists (Windows' picture properties, an Exif block that names no
// field, a PDF's other keys and properties, the packets of a page, a font, an annotation, a form field and the
// page tree, a page's private data, bytes after a TIFF, a HEIF picture or a PDF's end, an office package's data
// items, template path and comment) are found through the sanitizer that sends outside files to a child as by
// this process, and its copy holds none of them, in UTF-8 or in UCS-2. What the reader cannot see as others do
// is "Üst Veri Denetlenemedi" there too.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "Metadata/HostilePdfs.h"
#include "Metadata/Isolation/IsolatedMetadataSanitizer.h"
#include "Metadata/Isolation/ReadingChildProgram.h"
#include "Metadata/MetadataSanitizer.h"
#include "Metadata/MetadataTestSupport.h"
#include "Metadata/OfficeMetadata.h"
#include "Metadata/OfficeSamples.h"
#include "Metadata/PdfMetadata.h"
#include "Metadata/PdfSamples.h"
#include "Metadata/PictureFixtures.h"
#include "Metadata/PictureMetadata.h"
#include "support/ArchiveErrors.h"

namespace nuvra {
namespace {

using testsupport::archiveErrorOf;

const QByteArray kOwner = "Ayse-Yilmaz-Owner";
const QByteArray kOwnerInUcs2 = QByteArray("A\0y\0s\0e\0-\0Y\0i\0l\0m\0a\0z\0", 22);

class PersonalFieldsIsolationTest : public TemporaryBaseFixture {
protected:
    QString path(const QString& name) const { return scratch() + u'/' + name; }
    // What a reader sees of a copy: its bytes, and an office package's parts inflated.
    static QByteArray readable(const QString& copy) {
        if (!copy.endsWith(u".docx")) return readFile(copy);
        const auto unzipped = metadatatest::runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), copy});
        EXPECT_EQ(unzipped.exitCode, 0);
        return readFile(copy) + unzipped.output.toUtf8();
    }
    static QStringList labelsOf(const QString& copy) {
        if (copy.endsWith(u".pdf")) return pdfMetadataTags(copy, true);
        if (copy.endsWith(u".docx")) return officeMetadataTags(copy, true);
        return imageMetadataTags(copy, true);
    }
    void append(const QString& file, const QByteArray& tail) const {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::Append));
        out.write(tail);
    }

    struct Sample {
        const char* name;
        std::function<void(const QString&)> make;
    };
    // Makes each sample, then checks it in both active modes through a child and in this process, which must
    // give the same entry; `check` goes on from there.
    using Check = std::function<void(const IsolatedMetadataSanitizer& isolated, const QString& file,
                                     const std::optional<MetadataAuditEntry>& entry, MetadataProtectionMode mode)>;
    void checkEach(const std::vector<Sample>& samples, const Check& check) {
        const IsolatedMetadataSanitizer isolated(oneChild());
        const MetadataSanitizer inProcess;
        for (const Sample& sample : samples) {
            SCOPED_TRACE(sample.name);
            const QString file = path(QLatin1String(sample.name));
            sample.make(file);
            for (const auto mode : {MetadataProtectionMode::standard, MetadataProtectionMode::aggressive}) {
                SCOPED_TRACE(int(mode));
                const auto entry = isolated.auditEntry(file, QLatin1String(sample.name), mode);
                EXPECT_TRUE(entry.has_value()) << "listed as clean";
                EXPECT_EQ(entry, inProcess.auditEntry(file, QLatin1String(sample.name), mode));
                EXPECT_TRUE(isolated.carriesMetadata(file, mode));
                check(isolated, file, entry, mode);
            }
        }
    }

    static std::shared_ptr<ReadingChildPool> oneChild() {
        ReadingChildSettings settings;
        settings.program = ReadingChildProgram::path();
        settings.childCount = 1;
        return std::make_shared<ReadingChildPool>(settings);
    }
};

TEST_F(PersonalFieldsIsolationTest, AreFoundInTheChildAndLeftOutOfItsCopy) {
    std::vector<Sample> samples = {
        {"windows.jpg",
         [&](const QString& file) {
             test::makePlainPicture(path("plain.jpg"));
             test::writeTags(path("plain.jpg"), file, {"-XPAuthor=" + QString::fromLatin1(kOwner)});
         }},
        {"serial.png",
         [&](const QString& file) {
             test::makePlainPicture(path("plain.png"));
             test::writeTags(path("plain.png"), file, {"-IFD0:CameraSerialNumber=" + QString::fromLatin1(kOwner)});
         }},
        {"empty-exif.jpg",
         [&](const QString& file) {
             // An Exif block whose first directory names no field, the owner's name after it.
             test::makePlainPicture(file);
             QByteArray bytes = readFile(file);
             const QByteArray block = QByteArray("Exif\0\0MM\0*\0\0\0\x08\0\0\0\0\0\0", 20) + kOwner;
             const qsizetype length = block.size() + 2;
             bytes.insert(2, QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + block);
             writeFile(file, bytes);
         }},
        {"appended.tiff",
         [&](const QString& file) {
             test::makePlainPicture(file);
             append(file, kOwner);
         }},
        {"appended.heic",
         [&](const QString& file) {
             test::makePlainPicture(file);
             append(file, kOwner);
         }},
        {"company.pdf",
         [](const QString& file) {
             metadatatest::PdfSample sample;
             sample.info = {{"/Company", "(" + kOwner.toStdString() + ")"}};
             metadatatest::writePdf(file, sample);
         }},
        {"rights-owner.pdf",
         [](const QString& file) {
             metadatatest::PdfSample sample;
             sample.xmp =
                 "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                 "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
                 "xmlns:xmpRights=\"http://ns.adobe.com/xap/1.0/rights/\"><xmpRights:Owner><rdf:Bag><rdf:li>" +
                 kOwner.toStdString() + "</rdf:li></rdf:Bag></xmpRights:Owner></rdf:Description></rdf:RDF></x:xmpmeta>";
             metadatatest::writePdf(file, sample);
         }},
        {"page-creator.pdf",
         [](const QString& file) {
             metadatatest::PdfSample sample;
             sample.pageXmp = metadatatest::xmpPacket(
                 "dc:creator", "<rdf:Seq><rdf:li>" + kOwner.toStdString() + "</rdf:li></rdf:Seq>");
             metadatatest::writePdf(file, sample);
         }},
        {"page-private-data.pdf",
         [](const QString& file) {
             metadatatest::PdfSample sample;
             sample.pagePieceInfo =
                 "<< /Editor << /LastModified (D:20240101) /Private (" + kOwner.toStdString() + ") >> >>";
             metadatatest::writePdf(file, sample);
         }},
        {"appended.pdf",
         [&](const QString& file) {
             metadatatest::writePdf(file, {});
             append(file, "\n" + kOwner + "\n");
         }},
        {"owner-item.docx",
         [](const QString& file) {
             QList<ziptest::ZipItem> items = metadatatest::officePackage({});
             metadatatest::addDataItem(items, metadatatest::ownerDataItem(kOwner));
             ziptest::writeZipItems(file, items);
         }},
        {"commented.docx",
         [](const QString& file) {
             metadatatest::writePackageWithComment(file, {}, "Saved on " + kOwner + "'s computer");
         }},
        {"template.docx",
         [](const QString& file) {
             QList<ziptest::ZipItem> items = metadatatest::officePackage({});
             metadatatest::addAttachedTemplate(items, "file:///C:\\Users\\" + kOwner + "\\Templates\\Normal.dotm");
             ziptest::writeZipItems(file, items);
         }},
    };
    // A packet of the document's own on a font, an annotation, a form field or the page tree.
    using metadatatest::PacketOwner;
    const std::pair<const char*, PacketOwner> packets[] = {{"font-creator.pdf", PacketOwner::fontDescriptor},
                                                           {"annotation-creator.pdf", PacketOwner::annotation},
                                                           {"field-creator.pdf", PacketOwner::formField},
                                                           {"page-tree-creator.pdf", PacketOwner::pageTree}};
    for (const auto& [name, owner] : packets) {
        samples.push_back({name, [owner = owner](const QString& file) {
                               metadatatest::writePdfWithPacketOn(file, owner, kOwner.toStdString());
                           }});
    }
    checkEach(samples, [&](const IsolatedMetadataSanitizer& isolated, const QString& file,
                           const std::optional<MetadataAuditEntry>&, MetadataProtectionMode mode) {
        const QString copy = rootPath() + QStringLiteral("/copy-") + QFileInfo(file).fileName();
        ASSERT_TRUE(isolated.sanitizeMetadata(file, copy, mode));
        const QByteArray bytes = readable(copy);
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_FALSE(bytes.contains(kOwner)) << "the copy still holds it";
        EXPECT_FALSE(bytes.contains(kOwnerInUcs2)) << "the copy still holds it in UCS-2";
        const QStringList left = labelsOf(copy);
        EXPECT_TRUE(left.isEmpty()) << left.join(u',').toStdString();
        QFile::remove(copy);
    });
}

// A dictionary or an author's object qpdf reads as null past its depth, a part only a streaming reader finds, a
// part whose local header names another: our reader does not see them as others do, so the child and this
// process call them unchecked alike, and neither cleans the file.
TEST_F(PersonalFieldsIsolationTest, WhatTheReaderCannotReadWholeIsUncheckedInTheChild) {
    const std::vector<Sample> samples = {
        {"deeply-nested-information.pdf",
         [](const QString& file) { metadatatest::writePdfWithDeepInfo(file, 400'000); }},
        {"unlisted-core-properties.docx",
         [](const QString& file) {
             metadatatest::writePackageWithUnlistedPart(file, {}, QStringLiteral("docProps/core.xml"));
         }},
        {"deeply-nested-author.pdf", [](const QString& file) { metadatatest::writePdfWithDeepAuthor(file, 1'000); }},
        {"core-properties-inside-a-picture.docx",
         [](const QString& file) {
             metadatatest::writePackageWithPartInsideAnother(file, {}, QStringLiteral("docProps/core.xml"),
                                                             metadatatest::MisreadEnd::descriptor);
         }},
        {"core-properties-listed-as-settings.docx",
         [](const QString& file) {
             metadatatest::writePackageWithPartListedAs(file, {}, QStringLiteral("docProps/core.xml"),
                                                        QStringLiteral("word/settings.xml"));
         }},
    };
    checkEach(samples, [&](const IsolatedMetadataSanitizer& isolated, const QString& file,
                           const std::optional<MetadataAuditEntry>& entry, MetadataProtectionMode mode) {
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->detectedTags, std::vector<QString>{QStringLiteral("Üst Veri Denetlenemedi")});
        const QString copy = rootPath() + QStringLiteral("/copy-") + QFileInfo(file).fileName();
        EXPECT_EQ(archiveErrorOf([&] { isolated.sanitizeMetadata(file, copy, mode); }),
                  ArchiveError::metadataSanitizationFailed);
        EXPECT_FALSE(QFile::exists(copy));
    });
}

}  // namespace
}  // namespace nuvra
