// Content that no viewer shows but that the file still carries: bytes after a picture's end (a cropped
// screenshot that still holds the whole picture), after a PDF's last end marker, a PDF's earlier revision
// kept under an appended update, and PDF objects that no reader of the document reaches.
// Both are findings, and the packed copy is without them in both modes.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <functional>

#include "FileService/FileService.h"
#include "Metadata/HostilePdfs.h"
#include "Metadata/MetadataSanitizer.h"
#include "Metadata/MetadataTestSupport.h"
#include "Metadata/PdfSamples.h"
#include "Metadata/PictureFixtures.h"

namespace nuvra {
namespace {

using metadatatest::metadataWorkingItems;
using metadatatest::UnreadPdfObject;

// What each case hides, so that the packed copy can be searched for it.
const QByteArray kUnseenMarker = "ORIGINAL-SCREENSHOT-Ayse-Yilmaz";

class UnseenContentTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        m_service.setMetadataSanitizer(std::make_shared<MetadataSanitizer>());
    }

    // A plain picture of `extension`, with `tail` after its end.
    void writePicture(const QString& path, const QByteArray& tail) {
        test::makePlainPicture(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(tail);
    }

    // A PDF whose first revision holds `info` and `xmp`, updated since without either.
    void writeUpdatedPdf(const QString& path, std::vector<std::pair<std::string, std::string>> info,
                         const std::string& xmp) {
        metadatatest::PdfSample sample;
        sample.info = std::move(info);
        sample.xmp = xmp;
        metadatatest::writePdf(path, sample);
        metadatatest::appendUpdateWithoutMetadata(path);
    }

    // The file packed as the plan packs it: a clean copy's bytes, or the user's own file's.
    QByteArray packedBytes(const QString& folder, bool aggressive) {
        ArchivePlanRequest request;
        request.roots = {folder};
        request.stripMetadata = true;
        request.aggressiveMetadataProtection = aggressive;
        const PreparedArchivePlan plan =
            m_service.prepareArchivePlan(request, FileService::Volume::main, QStringLiteral("Kasa.nv"));
        QByteArray bytes;
        for (const PlannedArchiveSource& source : plan.sources) {
            if (!source.isDirectory) bytes = readFile(source.sourceURL);
        }
        for (const QString& copy : plan.temporaryArtifacts) FileService::securelyRemoveItem(copy);
        EXPECT_TRUE(metadataWorkingItems(rootPath()).isEmpty());
        return bytes;
    }

    FileService m_service;
};

// A plain PDF as qpdf rewrites it with `option`: objects that a reader needs without any other object
// referring to them (a linearized file's dictionary and hint stream, object and cross-reference streams).
void writeRewrittenPdf(const QString& path, const QString& option) {
    const QString plain = path + QStringLiteral(".plain");
    metadatatest::writePdf(plain, {});
    const auto result = metadatatest::runTool(QStringLiteral("qpdf"), {option, plain, path});
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    QFile::remove(plain);
}

TEST_F(UnseenContentTest, IsFoundAndLeftOutOfThePackedCopy) {
    const QString pictureLabel = QStringLiteral("Görüntü Sonrasındaki Veri");
    const QString pdfLabel = QStringLiteral("PDF Belge Bilgileri");
    const std::string author = "(" + kUnseenMarker.toStdString() + ")";
    const auto unread = [](UnreadPdfObject kind) {
        return [kind](const QString& path) { metadatatest::writePdfWithUnreadObject(path, kind, kUnseenMarker); };
    };
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        QStringList labels;  // none: nothing to find, and the file goes in as it is
    } cases[] = {
        {"cropped.png",
         [&](const QString& path) { writePicture(path, "IDAT" + kUnseenMarker.repeated(64)); },
         {pictureLabel}},
        {"cropped.jpg",
         [&](const QString& path) { writePicture(path, "\xFF\xD8\xFF\xE0" + kUnseenMarker.repeated(64)); },
         {pictureLabel}},
        {"cropped.tiff", [&](const QString& path) { writePicture(path, kUnseenMarker.repeated(64)); }, {pictureLabel}},
        {"cropped.heic",
         [&](const QString& path) { writePicture(path, "\0\0\0\x10mdat" + kUnseenMarker.repeated(64)); },
         {pictureLabel}},
        {"after-end.pdf",
         [&](const QString& path) {
             metadatatest::writePdf(path, {});
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("\n" + kUnseenMarker + "\n");
         },
         {pdfLabel}},
        {"author-removed.pdf",
         [&](const QString& path) {
             writeUpdatedPdf(path, {{"/Author", author}}, {});
         },
         {pdfLabel}},
        {"packet-removed.pdf",
         [&](const QString& path) {
             writeUpdatedPdf(path, {}, metadatatest::xmpPacket("dc:creator", kUnseenMarker.toStdString()));
         },
         {pdfLabel}},
        {"info-behind-a-reference.pdf", unread(UnreadPdfObject::infoBehindOneReference), {pdfLabel}},
        {"info-behind-three-references.pdf", unread(UnreadPdfObject::infoBehindThreeReferences), {pdfLabel}},
        {"info-in-a-second-trailer.pdf", unread(UnreadPdfObject::infoInSecondTrailer), {pdfLabel}},
        {"unreferenced-packet.pdf", unread(UnreadPdfObject::unreferencedPacket), {pdfLabel}},
        {"unlisted-packet.pdf", unread(UnreadPdfObject::unlistedPacket), {pdfLabel}},
        {"plain.png", [&](const QString& path) { test::makePlainPicture(path); }, {}},
        {"plain.jpg", [&](const QString& path) { test::makePlainPicture(path); }, {}},
        {"plain.tiff", [&](const QString& path) { test::makePlainPicture(path); }, {}},
        {"plain.heic", [&](const QString& path) { test::makePlainPicture(path); }, {}},
        {"plain.pdf", [&](const QString& path) { metadatatest::writePdf(path, {}); }, {}},
        {"updated-without-metadata.pdf", [&](const QString& path) { writeUpdatedPdf(path, {}, {}); }, {}},
        {"linearized.pdf", [&](const QString& path) { writeRewrittenPdf(path, QStringLiteral("--linearize")); }, {}},
        {"object-streams.pdf",
         [&](const QString& path) { writeRewrittenPdf(path, QStringLiteral("--object-streams=generate")); },
         {}},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [folder, file] = metadatatest::caseFile(scratch(), ++number, c.name);
        c.make(file);
        const QByteArray original = readFile(file);

        for (const auto mode : {MetadataProtectionMode::standard, MetadataProtectionMode::aggressive}) {
            const bool aggressive = mode == MetadataProtectionMode::aggressive;
            SCOPED_TRACE(aggressive ? "Maksimum" : "Dengeli");
            const auto entry = MetadataSanitizer().auditEntry(file, QLatin1String(c.name), mode);
            const QByteArray packed = packedBytes(folder, aggressive);
            if (c.labels.isEmpty()) {
                EXPECT_FALSE(entry.has_value()) << "listed with nothing to find";
                EXPECT_TRUE(packed == original) << "not packed as it is";
                continue;
            }
            EXPECT_TRUE(entry.has_value()) << "listed as clean";
            for (const QString& label : entry ? c.labels : QStringList())
                EXPECT_NE(std::find(entry->detectedTags.begin(), entry->detectedTags.end(), label),
                          entry->detectedTags.end())
                    << label.toStdString();
            EXPECT_FALSE(packed.isEmpty());
            EXPECT_FALSE(packed == original) << "packed as it is";
            EXPECT_FALSE(packed.contains(kUnseenMarker)) << "the packed copy still holds it";
        }
        EXPECT_EQ(readFile(file), original);
    }
}

}  // namespace
}  // namespace nuvra
