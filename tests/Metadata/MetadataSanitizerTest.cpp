// The dispatch by file type: which names reach which scrubber, and which are packed as they are.

#include <gtest/gtest.h>

#include "FileService/FileService.h"
#include "FileService/Planning/MetadataFileTypes.h"
#include "Metadata/MetadataSanitizer.h"
#include "Metadata/MetadataTestSupport.h"
#include "Metadata/OfficeSamples.h"
#include "Metadata/PdfSamples.h"
#include "Metadata/PictureMetadata.h"

namespace nuvra {
namespace {

TEST(MetadataFileTypesTest, TheTypeIsTheLowerCasedExtensionAlone) {
    const struct {
        const char* name;
        MetadataFileType type;
    } cases[] = {
        {"PHOTO.JPG", MetadataFileType::picture},     {"a.jpeg", MetadataFileType::picture},
        {"scan.TIFF", MetadataFileType::picture},     {"x.Heic", MetadataFileType::picture},
        {"scan.tif", MetadataFileType::none},         {"photo.jpe", MetadataFileType::none},
        {"image.heif", MetadataFileType::none},       {"anim.gif", MetadataFileType::none},
        {"REPORT.PDF", MetadataFileType::pdf},        {"backup.tar.pdf", MetadataFileType::pdf},
        {"b.Xlsx", MetadataFileType::office},         {"c.pptx", MetadataFileType::office},
        {"macro.docm", MetadataFileType::none},       {"old.doc", MetadataFileType::none},
        {"clip.MOV", MetadataFileType::movie},        {"song.m4a", MetadataFileType::none},
        {"IMG_1.XMP", MetadataFileType::sidecar},     {"IMG_1.thm", MetadataFileType::sidecar},
        {"no-extension", MetadataFileType::none},     {".pdf", MetadataFileType::none},
        {"folder.pdf/inner", MetadataFileType::none}, {"trailing.", MetadataFileType::none},
    };
    for (const auto& c : cases) EXPECT_EQ(MetadataFileTypes::typeOf(QString::fromUtf8(c.name)), c.type) << c.name;
}

class MetadataSanitizerTest : public TemporaryBaseFixture {
protected:
    // This path has no extension and nothing creates it here. The cases that must write nothing
    // use it as their destination, so its absence can be checked afterwards.
    QString copy() const { return scratch() + QStringLiteral("/copy"); }
    // A copy named with the source's extension, as the packaging names it.
    QString copyOf(const QString& source) const { return copy() + u'.' + MetadataFileTypes::extension(source); }
    MetadataSanitizer m_sanitizer;
};

TEST_F(MetadataSanitizerTest, OnlyHandledTypesInAnActiveModeAreScrubbed) {
    metadatatest::PdfSample titled;
    // The title gives the PDF something to be found. Without it the audit of the source below
    // would have nothing to report.
    titled.info = {{"/Title", "(Rapor)"}};
    const QString pdf = scratch() + QStringLiteral("/REPORT.PDF");
    metadatatest::writePdf(pdf, titled);
    const QString docx = scratch() + QStringLiteral("/Belge.DOCX");
    metadatatest::writeOfficePackage(docx, {QStringLiteral("docx"), {"docProps/core.xml"}});

    const struct {
        QString source;
        MetadataProtectionMode mode;
        bool written;
    } cases[] = {
        {pdf, MetadataProtectionMode::disabled, false}, {docx, MetadataProtectionMode::disabled, false},
        {pdf, MetadataProtectionMode::standard, true},  {pdf, MetadataProtectionMode::aggressive, true},
        {docx, MetadataProtectionMode::standard, true}, {docx, MetadataProtectionMode::aggressive, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.source + u' ' + rawValue(c.mode)).toStdString());
        const QString target = copyOf(c.source);
        // The return value and the file on disk are checked separately: false has to mean that no
        // copy was left, and true that one exists.
        EXPECT_EQ(m_sanitizer.sanitizeMetadata(c.source, target, c.mode), c.written);
        EXPECT_EQ(exists(target), c.written);
        if (c.written) {
            // Auditing the source first shows that the sample holds something this mode detects,
            // so the empty result for the copy cannot come from an audit that sees nothing.
            EXPECT_TRUE(m_sanitizer.auditEntry(c.source, "source", c.mode));
            EXPECT_FALSE(m_sanitizer.auditEntry(target, "copy", c.mode)) << "the copy is clean";
        }
        // Cases with the same source share one target path. If the copy from the standard mode
        // stayed, the existence check of the aggressive case would pass on that old file.
        FileService::securelyRemoveItem(target);
    }

    // Names outside every set are never opened, whatever they hold.
    for (const char* name : {"scan.tif", "no-extension", "IMG_0001.xmp", "macro.docm"}) {
        // Each name gets the bytes of the titled PDF, so a dispatch that looked at content would
        // find something to scrub. The type table above calls an .xmp name a sidecar, yet
        // sanitizeMetadata still answers false for it.
        const QString path = scratch() + u'/' + QString::fromLatin1(name);
        QFile::copy(pdf, path);
        EXPECT_FALSE(m_sanitizer.sanitizeMetadata(path, copy(), MetadataProtectionMode::aggressive)) << name;
        EXPECT_FALSE(exists(copy()));
    }
}

// Whatever the picture scrubber answers for an upper-case name, the dispatch answers the same.
TEST_F(MetadataSanitizerTest, AnUpperCasePictureNameReachesThePictureScrubber) {
    // The test fixes no outcome for this tiny file. It runs the scrubber directly and through the
    // dispatch, then compares the return value, whether an exception came, and whether a file was
    // written. A throw leaves the result at false, so the separate flag is what tells a refusal
    // from an error.
    const QString photo = scratch() + QStringLiteral("/PHOTO.JPG");
    writeFile(photo, QByteArray("\xFF\xD8\xFF\xD9", 4));
    const QString direct = scratch() + QStringLiteral("/direct.jpg");
    bool directResult = false;
    bool directThrew = false;
    try {
        directResult = sanitizeImage(photo, direct, false);
    } catch (const std::exception&) {
        directThrew = true;
    }
    bool dispatched = false;
    bool dispatchThrew = false;
    try {
        dispatched = m_sanitizer.sanitizeMetadata(photo, copy(), MetadataProtectionMode::standard);
    } catch (const std::exception&) {
        dispatchThrew = true;
    }
    EXPECT_EQ(dispatched, directResult);
    EXPECT_EQ(dispatchThrew, directThrew);
    EXPECT_EQ(exists(copy()), exists(direct));
}

}  // namespace
}  // namespace nuvra
