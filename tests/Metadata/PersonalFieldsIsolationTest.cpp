// Fields outside the detection's first lists (Windows' picture properties, a PDF's other keys and properties,
// bytes after a TIFF, a HEIF picture or a PDF's end) are found by the child that reads outside files as by
// this process, and the child's copy holds none of them.

#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "Metadata/Isolation/IsolatedMetadataSanitizer.h"
#include "Metadata/Isolation/ScrubWorkerProgram.h"
#include "Metadata/MetadataSanitizer.h"
#include "Metadata/MetadataTestSupport.h"
#include "Metadata/PdfMetadata.h"
#include "Metadata/PdfSamples.h"
#include "Metadata/PictureFixtures.h"
#include "Metadata/PictureMetadata.h"

namespace nuvra {
namespace {

const QByteArray kOwner = "Ayse-Yilmaz-Owner";

class PersonalFieldsIsolationTest : public TemporaryBaseFixture {
protected:
    QString path(const QString& name) const { return scratch() + u'/' + name; }
    void append(const QString& file, const QByteArray& tail) const {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::Append));
        out.write(tail);
    }
};

TEST_F(PersonalFieldsIsolationTest, AreFoundInTheChildAndLeftOutOfItsCopy) {
    ScrubWorkerSettings settings;
    settings.program = ScrubWorkerProgram::path();
    settings.childCount = 1;
    const IsolatedMetadataSanitizer isolated(std::make_shared<ScrubWorkerPool>(settings));
    const MetadataSanitizer inProcess;
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
    } cases[] = {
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
        {"appended.pdf",
         [&](const QString& file) {
             metadatatest::writePdf(file, {});
             append(file, "\n" + kOwner + "\n");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QLatin1String(c.name));
        c.make(file);
        for (const auto mode : {MetadataProtectionMode::standard, MetadataProtectionMode::aggressive}) {
            SCOPED_TRACE(int(mode));
            const auto entry = isolated.auditEntry(file, QLatin1String(c.name), mode);
            EXPECT_TRUE(entry.has_value()) << "listed as clean";
            EXPECT_EQ(entry, inProcess.auditEntry(file, QLatin1String(c.name), mode));
            EXPECT_TRUE(isolated.carriesMetadata(file, mode));

            const QString copy = rootPath() + QStringLiteral("/copy-") + QLatin1String(c.name);
            ASSERT_TRUE(isolated.sanitizeMetadata(file, copy, mode));
            const QByteArray bytes = readFile(copy);
            EXPECT_FALSE(bytes.isEmpty());
            EXPECT_FALSE(bytes.contains(kOwner)) << "the copy still holds it";
            const QStringList left =
                QString(c.name).endsWith(u".pdf") ? pdfMetadataTags(copy, true) : imageMetadataTags(copy, true);
            EXPECT_TRUE(left.isEmpty()) << left.join(u',').toStdString();
            QFile::remove(copy);
        }
    }
}

}  // namespace
}  // namespace nuvra
