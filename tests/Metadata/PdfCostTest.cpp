// What reading one PDF may cost as a whole: streams each within their bound that add up past the
// document's, and a page that the copy would otherwise inflate.

#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "Metadata/HostilePdfs.h"
#include "Metadata/MetadataAuditEntries.h"
#include "Metadata/MetadataSanitizer.h"
#include "Metadata/MetadataTestSupport.h"
#include "Metadata/PdfMetadata.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveErrors.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

using testsupport::archiveErrorOf;

const QString kDocumentFields = QStringLiteral("PDF Belge Bilgileri");
const QString kNotChecked = QStringLiteral("Üst Veri Denetlenemedi");

class PdfCostTest : public TemporaryBaseFixture {
protected:
    QString copyPath() const { return scratch() + QStringLiteral("/copy.pdf"); }
};

// A keyword list of a million zeros in a few kilobytes, and cross-reference streams that list a few hundred
// thousand objects between them: past what the document may cost, so neither the audit nor the scrub reads
// it. The same shapes, smaller, are read as usual.
TEST_F(PdfCostTest, ADocumentPastWhatItMayCostAsAWholeIsNotChecked) {
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        QString label;
    } cases[] = {
        {"long-keywords.pdf", [](const QString& path) { metadatatest::writePdfWithLongInfoArray(path, 2); },
         kNotChecked},
        {"no-keywords.pdf", [](const QString& path) { metadatatest::writePdfWithLongInfoArray(path, 0); },
         kDocumentFields},
        // Stray bytes before the dictionary that the object stream's offset skips hide nothing from the count.
        {"stray-hex-keywords.pdf",
         [](const QString& path) { metadatatest::writePdfWithHiddenInfoArray(path, 2, "<a "); }, kNotChecked},
        {"stray-comment-keywords.pdf",
         [](const QString& path) { metadatatest::writePdfWithHiddenInfoArray(path, 2, "%x "); }, kNotChecked},
        {"stray-string-keywords.pdf",
         [](const QString& path) { metadatatest::writePdfWithHiddenInfoArray(path, 2, "( "); }, kNotChecked},
        {"stray-string-between-objects.pdf",
         [](const QString& path) { metadatatest::writePdfWithStrayByteBeforeLongArray(path, 2, "("); }, kNotChecked},
        {"stray-hex-between-objects.pdf",
         [](const QString& path) { metadatatest::writePdfWithStrayByteBeforeLongArray(path, 2, "<a"); }, kNotChecked},
        {"stray-hex-no-keywords.pdf",
         [](const QString& path) { metadatatest::writePdfWithHiddenInfoArray(path, 0, "<a "); }, kDocumentFields},
        {"chained-cross-references.pdf",
         [](const QString& path) { metadatatest::writePdfWithChainedCrossReferences(path, 8, 30'000); }, kNotChecked},
        {"two-cross-references.pdf",
         [](const QString& path) { metadatatest::writePdfWithChainedCrossReferences(path, 2, 1'000); },
         kDocumentFields},
    };
    MetadataSanitizer sanitizer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = scratch() + u'/' + QLatin1String(c.name);
        c.make(path);
        ASSERT_LT(QFileInfo(path).size(), 3 << 20);
        for (const auto mode : {MetadataProtectionMode::standard, MetadataProtectionMode::aggressive}) {
            const auto entry = MetadataAuditEntries::entry(path, QLatin1String(c.name), mode);
            ASSERT_TRUE(entry.has_value());
            EXPECT_EQ(entry->detectedTags, std::vector<QString>{c.label});
            if (c.label == kNotChecked) {
                EXPECT_EQ(archiveErrorOf([&] { sanitizer.sanitizeMetadata(path, copyPath(), mode); }),
                          ArchiveError::metadataSanitizationFailed);
                EXPECT_FALSE(exists(copyPath()));
            } else {
                ASSERT_TRUE(sanitizer.sanitizeMetadata(path, copyPath(), mode));
                EXPECT_TRUE(pdfMetadataTags(copyPath(), true).isEmpty());
                QFile::remove(copyPath());
            }
        }
    }
}

// A page whose content is deflated twice goes into the clean copy as it is stored: never inflated, however
// far it would inflate.
TEST_F(PdfCostTest, ATwiceDeflatedPageIsCopiedAsStored) {
    const QString path = scratch() + QStringLiteral("/twice-deflated.pdf");
    const QByteArray stored = metadatatest::writePdfWithTwiceDeflatedContents(path, 64 << 20);
    ASSERT_TRUE(sanitizePdf(path, copyPath()));
    QFile copy(copyPath());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll().contains(stored));
    EXPECT_TRUE(pdfMetadataTags(copyPath(), true).isEmpty());
}

}  // namespace
}  // namespace nuvra
