// The source collection with the real metadata protection: scrubbed copies packed under the user's names,
// failures by mode, and nothing of the metadata work left in the temporary root on any path.

#include <gtest/gtest.h>

#include "FileService/FileService.h"
#include "Metadata/MetadataSanitizer.h"
#include "Metadata/MetadataTestSupport.h"
#include "Metadata/MovieFixtures.h"
#include "Metadata/OfficeMetadata.h"
#include "Metadata/OfficeSamples.h"
#include "Metadata/PdfMetadata.h"
#include "Metadata/PdfSamples.h"
#include "Metadata/VideoMetadata.h"
#include "Models/ArchiveError.h"

namespace nuvra {
namespace {

using metadatatest::metadataWorkingItems;

// Each test starts with a folder of two documents that carry metadata and one text file that needs
// no copy, and a service that uses the real sanitizer. The folder's name, Belgeler, is the first
// part of the archive paths the tests look up.
class MetadataPackagingTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        m_service.setMetadataSanitizer(std::make_shared<MetadataSanitizer>());
        m_folder = scratch() + QStringLiteral("/Belgeler");
        QDir().mkpath(m_folder);
        metadatatest::PdfSample titled;
        titled.info = {{"/Title", "(Rapor)"}};
        metadatatest::writePdf(m_folder + "/rapor.pdf", titled);
        metadatatest::writeOfficePackage(m_folder + "/yazi.docx", {"docx", {"docProps/core.xml"}});
        writeFile(m_folder + "/not.txt", "düz metin");
    }

    // Both modes strip metadata, and only the aggressive flag differs. A plan that succeeds leaves
    // its clean copies on disk, so the test must remove its temporaryArtifacts before it checks
    // that the root is empty.
    PreparedArchivePlan plan(bool aggressive) {
        ArchivePlanRequest request;
        request.roots = {m_folder};
        request.stripMetadata = true;
        request.aggressiveMetadataProtection = aggressive;
        return m_service.prepareArchivePlan(request, FileService::Volume::main, QStringLiteral("Kasa.nv"));
    }

    // The reference points into the plan, so the plan must outlive it. A missing path records a
    // failure and falls back to the first source, which needs a plan with at least one.
    static const PlannedArchiveSource& source(const PreparedArchivePlan& plan, const QString& archivePath) {
        for (const PlannedArchiveSource& s : plan.sources) {
            if (s.archivePath == archivePath) return s;
        }
        ADD_FAILURE() << "no source " << archivePath.toStdString();
        return plan.sources.front();
    }

    // Replaces the document with a package whose first item leaves its Override element open,
    // while the core properties are still there to be scrubbed. Call it before plan(), which reads
    // the folder.
    void breakTheDocument() {
        QList<ziptest::ZipItem> items = metadatatest::officePackage({"docx", {"docProps/core.xml"}});
        items[0].data = "<Types><Override PartName=\"/docProps/core.xml\"></Types>";  // not XML
        ziptest::writeZipItems(m_folder + "/yazi.docx", items);
    }

    FileService m_service;
    QString m_folder;
};

TEST_F(MetadataPackagingTest, CleanCopiesArePackedUnderTheUsersNamesInBothModes) {
    for (const bool aggressive : {false, true}) {
        SCOPED_TRACE(aggressive ? "aggressive" : "standard");
        const PreparedArchivePlan result = plan(aggressive);
        const PlannedArchiveSource& pdf = source(result, "Belgeler/rapor.pdf");
        const PlannedArchiveSource& docx = source(result, "Belgeler/yazi.docx");
        EXPECT_EQ(source(result, "Belgeler/not.txt").sourceURL, m_folder + "/not.txt");
        for (const PlannedArchiveSource* copy : {&pdf, &docx}) {
            EXPECT_TRUE(QFileInfo(copy->sourceURL).fileName().startsWith("metadata-clean-"));
            EXPECT_EQ(QFileInfo(copy->sourceURL).path(), rootPath());
            // The planned size has to be that of the copy, since sourceURL names the copy's bytes
            // and not the original's.
            EXPECT_EQ(copy->size, QFileInfo(copy->sourceURL).size());
        }
        EXPECT_TRUE(pdfMetadataTags(pdf.sourceURL, true).isEmpty());
        EXPECT_TRUE(officeMetadataTags(docx.sourceURL, true).isEmpty());
        // One copy each for the PDF and the document; the text file is packed from its own path.
        // They are removed inside the loop so that the first mode's copies do not show up in the
        // second mode's check.
        EXPECT_EQ(result.temporaryArtifacts.size(), 2);
        for (const QString& artifact : result.temporaryArtifacts) FileService::securelyRemoveItem(artifact);
        EXPECT_TRUE(metadataWorkingItems(rootPath()).isEmpty());
    }
}

TEST_F(MetadataPackagingTest, AFailedScrubPacksTheOriginalInStandardModeAndStopsTheAggressiveOne) {
    breakTheDocument();
    const PreparedArchivePlan standard = plan(false);
    EXPECT_EQ(source(standard, "Belgeler/yazi.docx").sourceURL, m_folder + "/yazi.docx");
    // The failure stays with the one file: the PDF is still replaced by its clean copy, which is
    // the single artifact expected next.
    EXPECT_NE(source(standard, "Belgeler/rapor.pdf").sourceURL, m_folder + "/rapor.pdf");
    ASSERT_EQ(standard.temporaryArtifacts.size(), 1);
    FileService::securelyRemoveItem(standard.temporaryArtifacts.front());
    EXPECT_TRUE(metadataWorkingItems(rootPath()).isEmpty());

    // A plan that throws returns no list of artifacts, so the test has nothing to remove by hand
    // and the service must have cleaned up by itself.
    try {
        plan(true);
        ADD_FAILURE() << "the aggressive plan went on";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.code(), ArchiveError::metadataSanitizationFailed);
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Üst veri koruması uygulanamadı."));
    }
    // The PDF's copy made before the failure is gone as well.
    EXPECT_TRUE(metadataWorkingItems(rootPath()).isEmpty()) << metadataWorkingItems(rootPath()).join(' ').toStdString();
}

// A QuickTime movie named .mp4 with floating-point PCM, which an MPEG-4 file cannot hold and Apple Lossless
// cannot carry: no copy without that track is packed as the movie.
TEST_F(MetadataPackagingTest, AMovieWhoseSoundCannotBeKeptIsPackedAsItIsOrStopsTheAggressivePlan) {
    const QString movie = m_folder + "/tatil.mp4";
    test::makeMovie(movie, {{"title=Holiday at the lake"}, false, 10, {"-c:a", "pcm_f32le", "-f", "mov"}});
    // Without this check a movie that carried no tags would also be packed from its own path, and
    // the standard half of the test would pass without any scrub having failed.
    ASSERT_FALSE(videoMetadataTags(movie).isEmpty());

    const PreparedArchivePlan standard = plan(false);
    EXPECT_EQ(source(standard, "Belgeler/tatil.mp4").sourceURL, movie);
    // Copies of the other documents in the folder may be listed here, so they are removed before
    // the root is checked.
    for (const QString& artifact : standard.temporaryArtifacts) FileService::securelyRemoveItem(artifact);
    EXPECT_TRUE(metadataWorkingItems(rootPath()).isEmpty());

    try {
        plan(true);
        ADD_FAILURE() << "the aggressive plan went on";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.code(), ArchiveError::metadataSanitizationFailed);
    }
    EXPECT_TRUE(metadataWorkingItems(rootPath()).isEmpty());
}

}  // namespace
}  // namespace nuvra
